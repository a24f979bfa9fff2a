#pragma once

// Byte helpers shared by the tests: joining fixtures and reading corpus files.

#include "model/SWFData.h"

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <utility>

inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto &part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

inline Bytes readFile(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The code and body of a file holding one tag record.
inline std::pair<int, SWFData> readTagRecord(const std::filesystem::path &path) {
    SWFData data(readFile(path));
    int header = data.readUI16();
    uint32_t length = header & 0x3F;
    if (length == 0x3F)
        length = data.readUI32();
    return {header >> 6, data.read(length)};
}
