/*
 * Moves linkage names between the tag body and a map keyed by character ID.
 */
#include "model/ExportAssets.h"

#include "model/AssetEntry.h"

ExportAssets::ExportAssets(int type, int version, SWFData &data, SWFTimeline *timeline) : CopyableTag(type, version) {
    setParentTimeline(timeline);
    loadDataRepresentation(data);
}

void ExportAssets::loadDataRepresentation(SWFData &data) {
    int count = data.readUI16();
    // A repeated ID overwrites the earlier name.
    for (int i = 0; i < count; ++i) {
        AssetEntry entry = readAssetEntry(data, _version);
        // A name that does not decode cannot be linked; the entry is dropped rather than written back empty.
        if (entry.name)
            _identifiers[entry.ID] = *entry.name;
    }
}

Bytes ExportAssets::dataRepresentation() const {
    SWFMutableData out;
    // The count comes from the map, not from the body read, and entries go out in ascending ID
    // order: named entries with IDs 5, 2, 5 are written as two, 2 then 5.
    out.writeUI16(count());
    for (const auto &[ID, name] : _identifiers)
        writeAssetEntry(out, ID, name, _version);
    return out.takeData();
}

std::optional<std::string> ExportAssets::identifierForID(int ID) const {
    auto it = _identifiers.find(ID);
    if (it == _identifiers.end())
        return std::nullopt;
    return it->second;
}
