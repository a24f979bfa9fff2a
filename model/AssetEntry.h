#pragma once

#include "model/io/SWFData.h"
#include "model/io/SWFMutableData.h"

#include <optional>
#include <string>

// One (character ID, name) pair of the export and import tags.
struct AssetEntry {
    int ID = 0;
    std::optional<std::string> name;

    bool operator==(const AssetEntry &) const = default;
};

// The name is decoded in the movie's string encoding; bytes that do not decode give no name.
AssetEntry readAssetEntry(SWFData &data, int version);
void writeAssetEntry(SWFMutableData &out, int ID, const std::optional<std::string> &name, int version);

std::ostream &operator<<(std::ostream &os, const AssetEntry &entry);
