#pragma once

#include "model/filters/Filter.h"

#include <memory>
#include <optional>
#include <vector>

// The FILTERLIST record of a placement or a button record: its filters in file order.
class FilterList {
public:
    using Filters = std::vector<std::unique_ptr<Filter>>;

    FilterList() = default;
    // Reads the list at the cursor and leaves the cursor after it.
    explicit FilterList(SWFData &data) { loadDataRepresentation(data); }

    void loadDataRepresentation(SWFData &data);
    void writeDataRepresentation(SWFMutableData &out) const;
    [[nodiscard]] Bytes dataRepresentation() const;

    // None before the first filter is added to a list made in code, and after the last one is removed.
    [[nodiscard]] const Filters *filters() const { return _filters ? &*_filters : nullptr; }
    [[nodiscard]] size_t numberOfFilters() const { return _filters ? _filters->size() : 0; }
    void addFilter(std::unique_ptr<Filter> filter);
    void removeFilterAtIndex(size_t index);

private:
    std::optional<Filters> _filters;
};
