#pragma once

#include "platform/Bytes.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

// Bytes from hex text; spaces are ignored.
inline Bytes hexBytes(std::string_view hex) {
    Bytes out;
    int hi = -1;
    for (char c : hex) {
        int v = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        if (v < 0)
            continue;
        if (hi < 0) {
            hi = v;
        } else {
            out.push_back(static_cast<uint8_t>(hi * 16 + v));
            hi = -1;
        }
    }
    return out;
}

inline std::string hexString(ByteView bytes) {
    static const char *digits = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < bytes.size(); i++) {
        if (i)
            s += ' ';
        s += digits[bytes[i] >> 4];
        s += digits[bytes[i] & 15];
    }
    return s;
}

inline Bytes readFileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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
    length = std::min(length, record.size() - start);
    r.body.assign(record.begin() + static_cast<long>(start), record.begin() + static_cast<long>(start + length));
    return r;
}
