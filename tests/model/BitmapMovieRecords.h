#pragma once

// The readers of the corpus's tag and record vectors for the model tests; their corpus sweeps walk the movies
// with the shared record walker.

#include "../TestBytes.h"
#include "platform/Geometry.h"
#include "support/SWFRecordWalker.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace movierecords {

// The case folders of one kind of tag vector, in name order.
inline std::vector<std::filesystem::path> vectorCases(const std::string &kind) {
    std::vector<std::filesystem::path> dirs;
    for (const auto &entry : std::filesystem::directory_iterator(std::string(CORPUS_DIR) + "/vectors/tags/" + kind))
        dirs.push_back(entry.path());
    std::sort(dirs.begin(), dirs.end());
    return dirs;
}

// The one record of a tag vector's input.
inline SWFRecord vectorRecord(const std::filesystem::path &dir) {
    return readTagRecord(dir / "input.bytes");
}

// The value of a vector's case folder, tag or record alike.
inline nlohmann::json vectorValue(const std::filesystem::path &dir) {
    std::ifstream in(dir / "value.json");
    return nlohmann::json::parse(in);
}

// A vector's rectangle of twips edges in pixels, as the reader gives it.
inline Rect vectorBounds(const nlohmann::json &b) {
    int xMin = b["x_min"], xMax = b["x_max"], yMin = b["y_min"], yMax = b["y_max"];
    return {xMin / 20.0f, yMin / 20.0f, (xMax - xMin) / 20.0f, (yMax - yMin) / 20.0f};
}

} // namespace movierecords
