#pragma once

#include "model/io/SWFColorTransform.h"
#include "platform/AffineTransform.h"
#include "platform/Bytes.h"
#include "platform/Color.h"
#include "platform/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>

// Read cursor over the bytes of a movie or of one tag body: little-endian integers, bit fields read most
// significant bit first, fixed and floating point, strings and the SWF compound records. Every byte-level
// read first abandons a partly read bit byte. A read past the end raises RangeException before the cursor
// moves. The bytes never change once wrapped, so readers made by read() share them instead of copying.
class SWFData {
public:
    SWFData();
    explicit SWFData(ByteView bytes);
    explicit SWFData(Bytes &&bytes);
    static SWFData dataWithData(ByteView bytes) { return SWFData(bytes); }

    [[nodiscard]] uint32_t length() const { return _length; }
    [[nodiscard]] const uint8_t *bytes() const { return _data; }
    [[nodiscard]] ByteView view() const { return {bytes(), _length}; }
    [[nodiscard]] Bytes copyBytes() const { return Bytes(bytes(), bytes() + _length); }
    // Past the byte that bit reads began, whatever bytes they loaded ahead.
    [[nodiscard]] uint32_t position() const { return _position; }
    // No check: a cursor beyond the end makes the next read raise.
    void setPosition(uint32_t position) {
        _position = position;
        _bitCount = 0;
        _bits = 0;
    }
    [[nodiscard]] uint32_t remaining() const { return _position < _length ? _length - _position : 0; }

    // The byte readers most records use stay inline.
    int readUI8() {
        abandonBits();
        require(1);
        return _data[_position++];
    }
    int readUI16() {
        abandonBits();
        require(2);
        const uint8_t *p = _data + _position;
        _position += 2;
        return p[0] | (p[1] << 8);
    }
    uint32_t readUI32();
    int readSI8();
    int readSI16();
    int32_t readSI32();
    float readFloat();
    double readDouble();
    float float16();
    float float32();
    uint32_t u30();
    std::optional<Bytes> readString();

    SWFData read(uint32_t n);
    void skip(int64_t n);
    void align() { abandonBits(); }

    uint32_t readUBits(int n) {
        // Most fields are already among the bits loaded; the rest load more first.
        if (n <= _bitCount) {
            if (n <= 0)
                return 0;
            const uint64_t value = _bits >> (64 - n);
            consumeBits(n);
            return static_cast<uint32_t>(value);
        }
        return readUBitsLoading(n);
    }
    int32_t readSBits(int n) {
        if (n > 0 && n <= _bitCount) {
            // The top bit of the field spreads above it; a field wider than 32 bits keeps its low 32 as they are.
            const int64_t value = static_cast<int64_t>(_bits) >> (64 - n);
            consumeBits(n);
            return static_cast<int32_t>(static_cast<uint32_t>(value));
        }
        uint32_t v = readUBits(n);
        if (n > 0 && n < 32 && (v & (1u << (n - 1))))
            v |= ~((1u << n) - 1);
        return static_cast<int32_t>(v);
    }

    Rect readRect();
    AffineTransform readTransform();
    Color readColorWithAlpha(bool withAlpha);
    SWFColorTransform readColorTransformWithAlpha(bool withAlpha);

private:
    SWFData(std::shared_ptr<const Bytes> buffer, uint32_t offset, uint32_t length);
    // Range check for n bytes at the cursor; raises without moving anything.
    void require(uint32_t n) const {
        if (_position > _length || _length - _position < n)
            throwPastEnd();
    }
    [[noreturn]] static void throwPastEnd();
    // Drops the next n bits loaded (1 <= n <= _bitCount); the cursor moves past each byte loaded ahead that the
    // read reaches.
    void consumeBits(int n) {
        _bits <<= n;
        const int left = _bitCount - n;
        _position += static_cast<uint32_t>((_bitCount >> 3) - (left >> 3));
        _bitCount = left;
    }
    // Drops the bits loaded, of the byte begun and of the bytes loaded ahead.
    void abandonBits() {
        _bitCount = 0;
        _bits = 0;
    }
    // Drops the bytes loaded ahead; only the unread bits of the byte begun stay loaded.
    void keepOpenByte() {
        _bitCount &= 7;
        _bits &= ~(~uint64_t{0} >> _bitCount);
    }
    // Loads whole bytes behind the bits loaded, as many as fit and as this reader has.
    void loadBits();
    uint32_t readUBitsLoading(int n);

    std::shared_ptr<const Bytes> _buffer;
    // Where this reader's bytes start in the buffer, and how many of the buffer's bytes follow that start: a bit
    // read may load a whole word there as long as it stays inside the buffer, whatever this reader's length.
    const uint8_t *_data = nullptr;
    uint32_t _readable = 0;
    uint32_t _offset = 0;
    uint32_t _length = 0;
    uint32_t _position = 0;
    // The bits loaded and not yet read, from the top bit down, and how many they are (at most 63): the unread
    // bits of the byte that bit reads began, then whole bytes loaded ahead from the cursor on. read() leaves
    // that byte open, so it need not be the byte before the cursor. The bits below them are zero.
    uint64_t _bits = 0;
    int _bitCount = 0;
};
