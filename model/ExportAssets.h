/*
 * Holds the names in an ordered map, one per character ID, beside a plain pointer to the timeline
 * the tag belongs to.
 */
#pragma once

#include "model/SWFTag.h"

#include <map>
#include <optional>
#include <string>

// A forward declaration is enough because the timeline is only held and passed as a pointer.
class SWFTimeline;

// Linkage names by character ID. Also reads the symbol-class tag, whose body has the same layout.
class ExportAssets : public CopyableTag<ExportAssets, SWFTag> {
public:
    using CopyableTag::CopyableTag;
    ExportAssets(int type, int version, SWFData &data, SWFTimeline *timeline);

    void loadDataRepresentation(SWFData &data) override;
    [[nodiscard]] Bytes dataRepresentation() const override;

    [[nodiscard]] const std::map<int, std::string> &identifiers() const { return _identifiers; }
    [[nodiscard]] std::optional<std::string> identifierForID(int ID) const;
    // Replaces any name the ID already has.
    void setIdentifier(const std::string &identifier, int ID) { _identifiers[ID] = identifier; }
    [[nodiscard]] int count() const { return static_cast<int>(_identifiers.size()); }
    [[nodiscard]] SWFTimeline *parentTimeline() const { return _parentTimeline; }
    void setParentTimeline(SWFTimeline *timeline) { _parentTimeline = timeline; }

private:
    std::map<int, std::string> _identifiers;
    // Not owned: the tag never deletes it, and it stays null until set.
    SWFTimeline *_parentTimeline = nullptr;
};
