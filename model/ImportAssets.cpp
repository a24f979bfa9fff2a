/*
 * Converts an import tag between its bytes and a URL with a counted list of ID and name pairs;
 * reading and writing must keep the same field order.
 */
#include "model/ImportAssets.h"

#include "model/TagCode.h"
#include "model/io/MovieStrings.h"

ImportAssets::ImportAssets(int type, int version, SWFData &data, SWFTimeline *timeline) : CopyableTag(type, version) {
    setParentTimeline(timeline);
    loadDataRepresentation(data);
}

void ImportAssets::loadDataRepresentation(SWFData &data) {
    if (auto bytes = data.readString())
        setUrl(decodeString(*bytes, movieStringEncoding(_version)));
    if (_type == TagCode::ImportAssets2)
        data.skip(2);
    _count = data.readUI16();
    _assets.clear();
    for (int i = 0; i < _count; ++i) {
        AssetEntry entry = readAssetEntry(data, _version);
        // Each turn overwrites the last, so the final pair stays; a count of 0 leaves both as they
        // were.
        setID(entry.ID);
        setIdentifier(entry.name);
        _assets.push_back(std::move(entry));
    }
}

Bytes ImportAssets::dataRepresentation() const {
    SWFMutableData out;
    out.writeString(_url, movieStringEncoding(_version));
    if (_type == TagCode::ImportAssets2) {
        out.writeUI8(1);
        out.writeUI8(0);
    }
    out.writeUI16(_count);
    for (int i = 0; i < _count; ++i) {
        // With three pairs read and the count set to 5, entries 0 to 2 come from the list, while 3
        // and 4 both take the current ID and identifier.
        bool own = i == _count - 1 || i >= static_cast<int>(_assets.size());
        if (own)
            writeAssetEntry(out, _ID, _identifier, _version);
        else
            writeAssetEntry(out, _assets[i].ID, _assets[i].name, _version);
    }
    return out.takeData();
}
