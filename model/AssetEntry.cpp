/*
 * Reads and writes an ID followed by its name, with the movie version choosing the string encoding
 * in both directions.
 */
#include "model/AssetEntry.h"

#include "model/io/MovieStrings.h"

#include <ostream>

AssetEntry readAssetEntry(SWFData &data, int version) {
    AssetEntry entry;
    entry.ID = data.readUI16();
    // Without a string the name stays unset, which is not the same as an empty name.
    if (auto bytes = data.readString())
        entry.name = decodeString(*bytes, movieStringEncoding(version));
    return entry;
}

void writeAssetEntry(SWFMutableData &out, int ID, const std::optional<std::string> &name, int version) {
    out.writeUI16(ID);
    out.writeString(name, movieStringEncoding(version));
}

std::ostream &operator<<(std::ostream &os, const AssetEntry &entry) {
    return os << "(" << entry.ID << ", " << (entry.name ? "\"" + *entry.name + "\"" : std::string("none")) << ")";
}
