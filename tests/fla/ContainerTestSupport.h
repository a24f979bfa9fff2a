#pragma once

#include "fla/FLA.h"

#include <map>
#include <ostream>
#include <string>
#include <vector>

// The streams of one container: "Contents", "Page 1" and the library streams, by their lengths.
struct StreamSet {
    std::string label;
    size_t contents = 0;
    size_t page = 0;
    std::vector<size_t> media;   // Media 1, 2, ...
    std::vector<size_t> symbols; // Symbol 1, 2, ...
};

inline std::ostream &operator<<(std::ostream &os, const StreamSet &set) {
    return os << set.label;
}

// Bytes that differ from stream to stream and from sector to sector, so a wrong chain shows.
inline Bytes streamBytes(const std::string &name, size_t length) {
    Bytes bytes(length);
    uint32_t state = 2166136261u;
    for (char c : name)
        state = (state ^ static_cast<uint8_t>(c)) * 16777619u;
    for (auto &b : bytes) {
        state = state * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(state >> 24);
    }
    return bytes;
}

// Writes the container the way the document driver does: header, directory, media streams from the last,
// symbol streams from the first, then "Page 1" and "Contents".
inline Bytes writeContainer(int version, const StreamSet &set, std::map<std::string, Bytes> *expected = nullptr) {
    FLA fla(version);
    FLA::appendHeader(fla.header());
    FLA::appendHeader2(fla.header());
    const int S = static_cast<int>(set.symbols.size()), M = static_cast<int>(set.media.size());
    fla.appendDirectory(S, M, fla.header());
    std::map<std::string, Bytes> streams;
    for (int i = M; i >= 1; i--) {
        const std::string name = "Media " + std::to_string(i);
        streams[name] = streamBytes(name, set.media[i - 1]);
        fla.fileMediaStream(streams[name]);
    }
    for (int i = 1; i <= S; i++) {
        const std::string name = "Symbol " + std::to_string(i);
        streams[name] = streamBytes(name, set.symbols[i - 1]);
        fla.fileSymbolStream(streams[name]);
    }
    streams["Page 1"] = streamBytes("Page 1", set.page);
    streams["Contents"] = streamBytes("Contents", set.contents);
    fla.pageData() = streams["Page 1"];
    fla.propData() = streams["Contents"];
    // A "Page 1" of 7169 to 7679 bytes is written with 512 zero bytes more.
    if (set.page > 7168 && set.page < 7680)
        streams["Page 1"].insert(streams["Page 1"].end(), 512, 0);
    if (expected)
        *expected = std::move(streams);
    return fla.finish();
}
