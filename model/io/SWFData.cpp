/*
 * Decodes integers, fixed point, strings and bit-packed records from a shared, unchanging buffer.
 * Bit reads draw on a 64-bit store that is filled several bytes at a time, while the cursor counts
 * only the bytes whose bits have been reached. Byte reads drop that store and go on from the
 * cursor; read() and skip() drop just the bytes loaded ahead. Compound records align before and
 * after their bit fields.
 */
#include "model/io/SWFData.h"

#include "platform/PlatformException.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// One shared empty buffer gives default readers something to point at, since the constructor they
// use dereferences its buffer.
const std::shared_ptr<const Bytes> &emptyBuffer() {
    static const std::shared_ptr<const Bytes> empty = std::make_shared<const Bytes>();
    return empty;
}

uint32_t checkedLength(size_t n) {
    if (n > std::numeric_limits<uint32_t>::max())
        throw RangeException("data too large");
    return static_cast<uint32_t>(n);
}

// round(v) with halves away from zero, in single precision.
float roundHalfAway(float v) {
    return std::round(v);
}

} // namespace

SWFData::SWFData() : SWFData(emptyBuffer(), 0, 0) {}

SWFData::SWFData(ByteView bytes) : SWFData(Bytes(bytes.begin(), bytes.end())) {}

// The length is taken before the bytes are moved away. Positions are 32 bits wide, so longer data
// raises here.
SWFData::SWFData(Bytes &&bytes) : _length(checkedLength(bytes.size())) {
    _buffer = std::make_shared<const Bytes>(std::move(bytes));
    _data = _buffer->data();
    _readable = _length;
}

// _buffer is declared first and so is set first; the others must use the member, as the parameter
// is already moved from. The caller has checked that offset and length lie inside the buffer.
SWFData::SWFData(std::shared_ptr<const Bytes> buffer, uint32_t offset, uint32_t length)
    : _buffer(std::move(buffer)), _data(_buffer->data() + offset),
      _readable(static_cast<uint32_t>(_buffer->size() - offset)), _offset(offset), _length(length) {}

void SWFData::throwPastEnd() {
    throw RangeException("read past the end of the data");
}

uint32_t SWFData::readUI32() {
    abandonBits();
    require(4);
    const uint8_t *p = bytes() + _position;
    _position += 4;
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

int SWFData::readSI8() {
    int v = readUI8();
    return v >= 128 ? v - 256 : v;
}

int SWFData::readSI16() {
    int v = readUI16();
    return v >= 32768 ? v - 65536 : v;
}

int32_t SWFData::readSI32() {
    return static_cast<int32_t>(readUI32());
}

float SWFData::readFloat() {
    uint32_t bits = readUI32();
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

double SWFData::readDouble() {
    abandonBits();
    // Checked for all eight bytes at once, so a short read raises before the first half moves the
    // cursor.
    require(8);
    uint64_t high = readUI32();
    uint64_t low = readUI32();
    // The high word comes first, though each word is little-endian in itself.
    uint64_t bits = (high << 32) | low;
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

// 8.8 fixed point, fraction byte first: bytes 80 FE give -2 + 128/256 = -1.5.
float SWFData::float16() {
    int fraction = readUI8();
    int integer = readSI8();
    return static_cast<float>(integer) + static_cast<float>(fraction) / 256.0f;
}

float SWFData::float32() {
    abandonBits();
    require(4);
    int fraction = readUI16();
    int integer = readSI16();
    float value = static_cast<float>(integer) + static_cast<float>(fraction) / 65536.0f;
    // Rounding to four decimals hides the 16.16 step: a fraction of 6553 is 0.09999 and becomes
    // 0.1.
    return roundHalfAway(value * 10000.0f) / 10000.0f;
}

// Seven bits per byte, lowest group first, with the top bit set while more follow: AC 02 gives 44
// + (2 << 7) = 300.
uint32_t SWFData::u30() {
    uint32_t result = 0;
    int shift = 0;
    // Groups past the fifth byte are consumed but add nothing, and the shift stops growing.
    while (true) {
        int b = readUI8();
        if (shift <= 28) {
            result |= static_cast<uint32_t>(b & 0x7F) << shift;
            shift += 7;
        }
        if (!(b & 0x80))
            break;
    }
    return result;
}

std::optional<Bytes> SWFData::readString() {
    abandonBits();
    // Exactly at the end there is no string; an immediate zero byte gives an empty one instead.
    if (_position == _length)
        return std::nullopt;
    // Rejects a cursor set beyond the end, for which the subtraction below would wrap.
    require(0);
    const uint8_t *start = bytes() + _position;
    const void *zero = std::memchr(start, 0, _length - _position);
    if (!zero) {
        _position = _length;
        throw RangeException("string without terminator");
    }
    size_t n = static_cast<const uint8_t *>(zero) - start;
    _position += static_cast<uint32_t>(n) + 1;
    return Bytes(start, start + n);
}

SWFData SWFData::read(uint32_t n) {
    // Bytes loaded ahead belong to the old cursor and would be wrong after the jump. The unread
    // bits of the open byte stay, so bit reads can resume after the block.
    keepOpenByte();
    require(n);
    SWFData sub(_buffer, _offset + _position, n);
    _position += n;
    return sub;
}

// Does not raise: a target outside the data puts the cursor at the end. From position 10, -4 goes
// to 6 but -20 goes to the end.
void SWFData::skip(int64_t n) {
    keepOpenByte();
    // Unsigned arithmetic wraps, so a move before the start also lands past the end.
    uint64_t target = static_cast<uint64_t>(_position) + static_cast<uint64_t>(n);
    _position = target > _length ? _length : static_cast<uint32_t>(target);
}

void SWFData::loadBits() {
    const uint32_t next = _position + static_cast<uint32_t>(_bitCount >> 3);
    const uint32_t available = next < _length ? _length - next : 0;
    // Stays below 64 bits so that shifts by the bit count remain defined. With 11 bits held, one
    // whole byte is already ahead; (63 - 11) / 8 = 6 more bytes make 59.
    const uint32_t k = std::min(static_cast<uint32_t>(63 - _bitCount) / 8, available);
    if (k == 0)
        return;
    uint64_t word = 0;
    if (_readable - next >= 8) {
        // One big-endian word; the bytes past the k taken may lie past this reader's end and are dropped.
        std::memcpy(&word, _data + next, 8);
        if constexpr (std::endian::native == std::endian::little)
            word = __builtin_bswap64(word);
        // Clears what lies below the k bytes, because the next load ORs into those bits. For k = 2
        // the top 16 bits are kept.
        word &= ~uint64_t{0} << (64 - 8 * k);
    } else {
        for (uint32_t i = 0; i < k; ++i)
            word |= uint64_t{_data[next + i]} << (56 - 8 * i);
    }
    _bits |= word >> _bitCount;
    _bitCount += static_cast<int>(8 * k);
}

uint32_t SWFData::readUBitsLoading(int n) {
    if (n <= 32) {
        loadBits();
        // Loading fills at least 56 bits unless the bytes run out.
        if (n <= _bitCount)
            return readUBits(n);
    } else {
        // Bytes loaded ahead are still counted by remaining(), so only the bits of the open byte
        // are added.
        const uint64_t available = static_cast<uint64_t>(_bitCount & 7) + 8 * uint64_t{remaining()};
        if (static_cast<uint64_t>(n) <= available) {
            // Only the low 32 bits are returned, so earlier bits fall off the top as they do when shifted in.
            uint64_t result = 0;
            // Pieces of at most 32 bits take the branch above: 40 bits are read as 32, then 8. The
            // check has ensured that none of them runs out.
            for (; n > 0; n -= 32) {
                const int take = std::min(n, 32);
                result = (result << take) | readUBits(take);
            }
            return static_cast<uint32_t>(result);
        }
    }
    // A read that runs out takes what is left and raises at the end, as byte by byte.
    _position = std::max(_position, _length);
    _bitCount = 0;
    _bits = 0;
    throwPastEnd();
}

Rect SWFData::readRect() {
    align();
    int nbits = static_cast<int>(readUBits(5));
    if (nbits == 0) {
        align();
        return {};
    }
    // The fields come as xmin, xmax, ymin, ymax in twips, 20 to the unit, so 11000 reads as 550.
    // Each read moves the cursor, so their order must stay.
    float xmin = static_cast<float>(readSBits(nbits)) / 20.0f;
    float xmax = static_cast<float>(readSBits(nbits)) / 20.0f;
    float ymin = static_cast<float>(readSBits(nbits)) / 20.0f;
    float ymax = static_cast<float>(readSBits(nbits)) / 20.0f;
    align();
    return {xmin, ymin, xmax - xmin, ymax - ymin};
}

AffineTransform SWFData::readTransform() {
    // Scale and rotation keep the file's 16.16 values; rounding belongs to where values are shown.
    align();
    AffineTransformStruct s;
    // A clear flag means the pair is absent and keeps the defaults of AffineTransformStruct. Each
    // pair has its own bit width.
    if (readUBits(1)) {
        int n = static_cast<int>(readUBits(5));
        s.m11 = static_cast<float>(readSBits(n) / 65536.0);
        s.m22 = static_cast<float>(readSBits(n) / 65536.0);
    }
    if (readUBits(1)) {
        int n = static_cast<int>(readUBits(5));
        s.m12 = static_cast<float>(readSBits(n) / 65536.0);
        s.m21 = static_cast<float>(readSBits(n) / 65536.0);
    }
    // The translation has no flag; a width of 0 reads no bits and gives 0 for both.
    int n = static_cast<int>(readUBits(5));
    s.tX = static_cast<float>(readSBits(n)) / 20.0f;
    s.tY = static_cast<float>(readSBits(n)) / 20.0f;
    align();
    return AffineTransform(s);
}

Color SWFData::readColorWithAlpha(bool withAlpha) {
    float r = readUI8() / 255.0f;
    float g = readUI8() / 255.0f;
    float b = readUI8() / 255.0f;
    // Without alpha no fourth byte is consumed and the colour is opaque.
    float a = withAlpha ? readUI8() / 255.0f : 1.0f;
    return Color::colorWithDeviceRed(r, g, b, a);
}

SWFColorTransform SWFData::readColorTransformWithAlpha(bool withAlpha) {
    align();
    bool hasAdd = readUBits(1);
    bool hasMult = readUBits(1);
    int n = static_cast<int>(readUBits(4));
    // Dividing by 0.0256 is raw / 256 * 10000, which rounds the 8.8 value to four decimals: 256
    // gives 1.0 and 77 gives 0.3008.
    auto mult = [&] { return roundHalfAway(static_cast<float>(readSBits(n)) / 0.0256f) / 10000.0f; };
    SWFColorTransformStruct t;
    // The add flag is stored first, but the multipliers precede the add terms. Both groups share
    // the width n.
    if (hasMult) {
        t.rMultTerm = mult();
        t.gMultTerm = mult();
        t.bMultTerm = mult();
        if (withAlpha)
            t.aMultTerm = mult();
    }
    if (hasAdd) {
        t.rAddTerm = readSBits(n);
        t.gAddTerm = readSBits(n);
        t.bAddTerm = readSBits(n);
        if (withAlpha)
            t.aAddTerm = readSBits(n);
    }
    align();
    return SWFColorTransform(t);
}
