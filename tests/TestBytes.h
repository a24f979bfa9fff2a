#pragma once

// Byte helpers shared by the tests: hex fixtures, joining fixtures and reading corpus files.

#include "model/io/SWFData.h"
#include "model/io/SWFRecordHeader.h"
#include "platform/Bytes.h"
#include "platform/PlatformException.h"

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

// Test fixtures write bytes as hex ("80 01"), and failures show them the same way.
inline Bytes fromHex(std::string_view hex) {
    Bytes out;
    int high = -1;
    for (char c : hex) {
        int v = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        if (v < 0)
            continue;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<uint8_t>(high * 16 + v));
            high = -1;
        }
    }
    return out;
}

inline std::string toHex(ByteView bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        if (!out.empty())
            out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

inline Bytes readFileBytes(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string readFileText(const std::filesystem::path &path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto &part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// A tag read from a body given as bytes, as the movie reader would hand it over.
template <class T> T tagFromBody(int code, const Bytes &body, int version = 8) {
    SWFData data(body);
    return T(code, version, data);
}

// A tag record's code and body.
struct SWFRecord {
    int code;
    SWFData body;
};

// The one record of a file holding a single tag record; a file that holds anything else is a broken fixture.
inline SWFRecord readTagRecord(const std::filesystem::path &path) {
    SWFData data(readFileBytes(path));
    if (data.remaining() >= 2) {
        SWFRecordHeader header;
        try {
            header = SWFRecordHeader::read(data);
        } catch (const RangeException &) {
            header.length = UINT32_MAX;
        }
        if (header.length == data.remaining())
            return {header.code, data.read(header.length)};
    }
    throw std::runtime_error("not one tag record in " + path.string());
}
