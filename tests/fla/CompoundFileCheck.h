#pragma once

#include "platform/Bytes.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

constexpr uint32_t FREESECT = 0xFFFFFFFF;
constexpr uint32_t ENDOFCHAIN = 0xFFFFFFFE;
constexpr uint32_t FATSECT = 0xFFFFFFFD;
constexpr uint32_t DIFSECT = 0xFFFFFFFC;

inline uint32_t readU32(const Bytes &b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// A strict reading of a compound file as the FLA writer lays it out. It checks what general readers let
// pass: every chain holds exactly the sectors its size needs and ends in ENDOFCHAIN, no sector or mini
// sector belongs to two chains, FATSECT and DIFSECT marks agree with the DIFAT, the file is whole sectors
// padded with the pad byte, and the directory's red-black tree is ordered and balanced.
struct CompoundFile {
    struct Entry {
        std::string name;
        int type = 0;
        int color = 0;
        uint32_t left = 0, right = 0, child = 0, start = 0, size = 0;
    };

    std::vector<std::string> problems;
    std::vector<uint32_t> fat;
    std::vector<uint32_t> miniFAT;
    std::vector<uint32_t> fatSectors;
    std::vector<uint32_t> difatSectors;
    std::vector<uint32_t> miniFATSectors;
    std::vector<uint32_t> directorySectors;
    std::vector<uint32_t> miniStreamSectors;
    std::vector<Entry> entries;
    std::map<std::string, Bytes> streams;
    std::map<std::string, std::vector<uint32_t>> streamSectors;

    static CompoundFile read(const Bytes &file, uint8_t padByte);
};
