/*
 * Byte and file helpers for the model tests: hex conversion, whole-file reading, and splitting a
 * stored SWF tag record into code and body.
 */
#pragma once

#include "../TestBytes.h"
#include "platform/Bytes.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

inline Bytes hexBytes(std::string_view hex) { return fromHex(hex); }
inline std::string hexString(ByteView bytes) { return toHex(bytes); }

// A file that can't be opened gives an empty string, not an error.
inline std::string readFileText(const std::string &path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One tag record split into its code and body.
struct TagRecord {
    int code = 0;
    Bytes body;
};

// The low 6 bits hold the length and the rest the code: 43 02 is 0x0243, so code 9 with 3 bytes.
// Length 63 means a 32-bit length follows.
inline TagRecord splitTagRecord(const Bytes &record) {
    TagRecord r;
    if (record.size() < 2)
        return r;
    int header = record[0] | (record[1] << 8);
    r.code = header >> 6;
    size_t length = header & 63, start = 2;
    if (length == 63 && record.size() >= 6) {
        length = record[2] | (record[3] << 8) | (record[4] << 16) | (static_cast<size_t>(record[5]) << 24);
        start = 6;
    }
    // A record cut short yields the bytes it has.
    length = std::min(length, record.size() - start);
    r.body.assign(record.begin() + static_cast<long>(start), record.begin() + static_cast<long>(start + length));
    return r;
}

inline std::string tagVectorDir(const std::string &kind, const std::string &name) {
    return std::string(CORPUS_DIR) + "/vectors/tags/" + kind + "/" + name + "/";
}
