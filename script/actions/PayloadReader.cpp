/*
 * Decodes numbers and zero-terminated strings from a payload with one moving cursor. Numeric reads
 * go through take, which checks the range before it advances, and assemble their value from the
 * bytes it returns. The string reads share readStringView, which looks for the terminator itself.
 */
#include "script/actions/PayloadReader.h"

#include "platform/PlatformException.h"
#include "platform/StringEncoding.h"

#include <cstring>

const uint8_t *PayloadReader::take(uint32_t n) {
    // The first test guards the second: with length 4 and position 6 the unsigned difference wraps
    // to 4294967294 and would admit the read.
    if (_position > _length || _length - _position < n)
        throw RangeException("read past the end of the data");
    const uint8_t *at = _bytes + _position;
    _position += n;
    return at;
}

int PayloadReader::readUI8() {
    return *take(1);
}

int PayloadReader::readUI16() {
    const uint8_t *p = take(2);
    return p[0] | (p[1] << 8);
}

uint32_t PayloadReader::readUI32() {
    const uint8_t *p = take(4);
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

int PayloadReader::readSI16() {
    const int v = readUI16();
    return v >= 32768 ? v - 65536 : v;
}

float PayloadReader::readFloat() {
    const uint32_t bits = readUI32();
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

double PayloadReader::readDouble() {
    // Checked whole first, so a short double leaves the cursor where it was.
    take(8);
    _position -= 8;
    // The high word comes first, though each word is little-endian: 00 00 F0 3F 00 00 00 00 reads
    // as 1.0.
    const uint64_t high = readUI32();
    const uint64_t low = readUI32();
    const uint64_t bits = (high << 32) | low;
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

std::optional<Bytes> PayloadReader::readString() {
    auto view = readStringView();
    if (!view)
        return std::nullopt;
    return Bytes(view->begin(), view->end());
}

std::optional<ByteView> PayloadReader::readStringView() {
    if (_position == _length)
        return std::nullopt;
    // Raises for a cursor beyond the end, before the length given to memchr could wrap.
    take(0);
    const uint8_t *start = _bytes + _position;
    const void *zero = std::memchr(start, 0, _length - _position);
    if (!zero) {
        // Unlike a short number, this moves the cursor, so a later string read finds the payload
        // ended.
        _position = _length;
        throw RangeException("string without terminator");
    }
    const auto n = static_cast<uint32_t>(static_cast<const uint8_t *>(zero) - start);
    _position += n + 1;
    return ByteView(start, n);
}

std::string PayloadReader::readUTF8String() {
    auto bytes = readStringView();
    return bytes ? decodeUTF8Lossy(*bytes) : std::string();
}
