/*
 * Converts a filter list to and from bytes: a count byte, then for each filter its type id and the
 * body the filter itself handles. Loading replaces the whole list; adding and removing edit it in
 * place.
 */
#include "model/filters/FilterList.h"

void FilterList::loadDataRepresentation(SWFData &data) {
    int count = data.readUI8();
    Filters filters;
    // An id without a class takes its place in the count and nothing more: the next id follows it directly.
    for (int i = 0; i < count; i++)
        if (auto filter = Filter::filterWithType(data.readUI8(), data))
            filters.push_back(std::move(filter));
    // Replaced only after everything is read, so an exception on the way keeps the old list. A
    // count of 0 leaves an empty list, not none.
    _filters = std::move(filters);
}

void FilterList::writeDataRepresentation(SWFMutableData &out) const {
    // The count is one byte, so a list of 300 writes its first 255.
    size_t n = std::min<size_t>(numberOfFilters(), 255);
    out.writeUI8(static_cast<int>(n));
    for (size_t i = 0; i < n; i++) {
        out.writeUI8((*_filters)[i]->type());
        (*_filters)[i]->writeDataRepresentation(out);
    }
}

Bytes FilterList::dataRepresentation() const {
    SWFMutableData out;
    writeDataRepresentation(out);
    return out.takeData();
}

void FilterList::addFilter(std::unique_ptr<Filter> filter) {
    if (!_filters)
        _filters.emplace();
    // Must not be null: writing calls type() on each entry.
    _filters->push_back(std::move(filter));
}

void FilterList::removeFilterAtIndex(size_t index) {
    if (!_filters || index >= _filters->size())
        return;
    _filters->erase(_filters->begin() + static_cast<long>(index));
    if (_filters->empty())
        _filters.reset();
}
