#pragma once

// The reader of the corpus's tag vectors: each kind of tag has a folder of cases, and each case holds the tag's one
// record as stored, the reference decoding as JSON and, where another writer encodes it differently, its output.

#include "TestBytes.h"
#include "platform/Color.h"
#include "platform/Geometry.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tagvectors {

inline std::filesystem::path vectorCase(const std::string &kind, const std::string &name) {
    return std::filesystem::path(CORPUS_DIR) / "vectors" / "tags" / kind / name;
}

// The case folders of one kind of tag vector, in name order.
inline std::vector<std::filesystem::path> vectorCases(const std::string &kind) {
    std::vector<std::filesystem::path> dirs;
    for (const auto &entry :
         std::filesystem::directory_iterator(std::filesystem::path(CORPUS_DIR) / "vectors" / "tags" / kind))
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
    return nlohmann::json::parse(readFileText(dir / "value.json"));
}

// A vector's rectangle of twips edges in pixels, as the reader gives it: each edge in pixels, then the size
// between them.
inline Rect vectorBounds(const nlohmann::json &b) {
    float xMin = b["x_min"].get<int>() / 20.0f, xMax = b["x_max"].get<int>() / 20.0f;
    float yMin = b["y_min"].get<int>() / 20.0f, yMax = b["y_max"].get<int>() / 20.0f;
    return {xMin, yMin, xMax - xMin, yMax - yMin};
}

// A vector's colour of 8-bit channels.
inline Color vectorColor(const nlohmann::json &c) {
    return Color::colorWithDeviceRed(c["r"].get<int>() / 255.0f, c["g"].get<int>() / 255.0f, c["b"].get<int>() / 255.0f,
                                     c["a"].get<int>() / 255.0f);
}

// One case whole: the record file as stored, its code and body, and the reference decoding.
struct TagVector {
    Bytes input;
    SWFRecord record;
    nlohmann::json value;
};

inline TagVector loadTagVector(const std::string &kind, const std::string &name) {
    std::filesystem::path dir = vectorCase(kind, name);
    return {readFileBytes(dir / "input.bytes"), vectorRecord(dir), vectorValue(dir)};
}

} // namespace tagvectors
