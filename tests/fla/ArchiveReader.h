#pragma once

// The reading primitives that every stream reader of the FLA archive shares: little-endian integers, long-form
// archive strings, and class tags with the one numbering of classes and objects.

#include "platform/Bytes.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>

class ArchiveReader {
protected:
    ArchiveReader(ByteView bytes, int version, std::string where = "")
        : _bytes(bytes), _version(version), _where(std::move(where)) {}

    [[noreturn]] void fail(const std::string &what) const {
        throw std::runtime_error(_where + what + " at " + std::to_string(_pos));
    }
    void need(size_t n) const {
        if (_bytes.size() - _pos < n)
            fail("bytes missing");
    }
    void skip(size_t n) {
        need(n);
        _pos += n;
    }
    uint8_t u8() {
        need(1);
        return _bytes[_pos++];
    }
    int u16() {
        need(2);
        const int v = _bytes[_pos] | _bytes[_pos + 1] << 8;
        _pos += 2;
        return v;
    }
    int16_t s16() { return static_cast<int16_t>(u16()); }
    int32_t s32() {
        need(4);
        uint32_t v = 0;
        for (int i = 0; i < 4; i++)
            v |= static_cast<uint32_t>(_bytes[_pos + i]) << (8 * i);
        _pos += 4;
        return static_cast<int32_t>(v);
    }
    int peek16() const {
        need(2);
        return _bytes[_pos] | _bytes[_pos + 1] << 8;
    }
    bool peekBytes(std::initializer_list<uint8_t> bytes) const {
        if (_bytes.size() - _pos < bytes.size())
            return false;
        size_t i = _pos;
        for (uint8_t b : bytes)
            if (_bytes[i++] != b)
                return false;
        return true;
    }
    void expectByte(int b) {
        if (u8() != b)
            fail("unexpected byte, not " + std::to_string(b));
    }
    void expectBytes(std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes)
            expectByte(b);
    }
    void skipZeros(size_t n) {
        for (size_t i = 0; i < n; i++)
            if (u8() != 0)
                fail("byte not zero");
    }

    // The long form; the text with each UTF-16 unit cut to its low byte.
    std::string string() {
        if (_version >= 7)
            expectBytes({0xFF, 0xFE, 0xFF});
        size_t length = u8();
        if (length == 255) {
            length = static_cast<size_t>(u16());
            if (length == 0xFFFF)
                length = static_cast<uint32_t>(s32());
        }
        return characters(length);
    }
    // The short form without marker: a count of UTF-16 units.
    std::string shortString() { return characters(u8()); }
    std::string characters(size_t length) {
        const size_t width = _version >= 7 ? 2 : 1;
        if (length > (_bytes.size() - _pos) / width)
            fail("string past the end");
        std::string text;
        for (size_t i = 0; i < length; i++)
            text.push_back(static_cast<char>(_bytes[_pos + i * width]));
        _pos += length * width;
        return text;
    }

    // A class tag: a definition or a reference; answers the class name, and the object takes the next index
    // (_count after the call).
    std::string classTag() {
        const int tag = u16();
        std::string name;
        if (tag == 0xFFFF) {
            if (u16() != 1)
                fail("schema not 1");
            const int length = u16();
            need(static_cast<size_t>(length));
            name.assign(reinterpret_cast<const char *>(&_bytes[_pos]), static_cast<size_t>(length));
            _pos += static_cast<size_t>(length);
            _classes[++_count] = name;
        } else if (tag & 0x8000) {
            auto it = _classes.find(tag & 0x7FFF);
            if (it == _classes.end())
                fail("reference to an undefined class " + std::to_string(tag & 0x7FFF));
            name = it->second;
        } else {
            fail("no class tag");
        }
        ++_count;
        return name;
    }

    ByteView _bytes;
    size_t _pos = 0;
    int _version;
    int _count = 0;
    std::map<int, std::string> _classes;

private:
    std::string _where;
};
