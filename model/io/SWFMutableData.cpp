/*
 * Appends values to a growing byte buffer in the layouts that SWFData reads. Bit writes gather in
 * _bitBuf from the top bit down, and _bitPos counts the bits still free in that byte, 0 meaning
 * none is open. Byte writes flush the open byte first, padding it with zeros. Records turn their
 * values into integers, choose a field width that holds the largest, and flush before and after.
 */
#include "model/io/SWFMutableData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

// Round half away from zero, saturating at the int64 range; NaN gives 0.
int64_t roundToInt(double v) {
    double r = std::round(v);
    if (!(r == r))
        return 0;
    // Kept just below 2^63 (about 9.22e18), so the cast that follows is always in range.
    if (r > 9.2e18)
        return INT64_MAX;
    if (r < -9.2e18)
        return INT64_MIN;
    return static_cast<int64_t>(r);
}

// The largest bit count of the values, at most maxBits: a value that needs more bits than the record's count
// field can give is clamped to the widest field (clampToBits), so the record stays readable.
int largestBitCount(std::initializer_list<int64_t> values, int maxBits) {
    int n = 1;
    for (int64_t v : values)
        n = std::max(n, SWFMutableData::bitCount(v));
    return std::min(n, maxBits);
}

// n must be at least 1, and the callers stay at 31 or less so the result fits int32_t. Four bits
// allow -8 to 7.
int32_t clampToBits(int64_t v, int n) {
    int64_t limit = int64_t(1) << (n - 1);
    return static_cast<int32_t>(std::clamp(v, -limit, limit - 1));
}

// A count field of countBits bits, then every value as a signed field of that count.
void writeSignedFields(SWFMutableData &out, int countBits, std::initializer_list<int64_t> values) {
    // A 5-bit count allows fields of at most 31 bits, so a 16.16 value saturates near 16384 in
    // size.
    int n = largestBitCount(values, (1 << countBits) - 1);
    out.writeUBits(countBits, static_cast<uint32_t>(n));
    for (int64_t v : values)
        out.writeSBits(n, clampToBits(v, n));
}

// Truncation toward zero; NaN and values past the int range, which have no integer, give 0.
int truncToInt(float v) {
    return v > -2147483648.0f && v < 2147483648.0f ? static_cast<int>(v) : 0;
}

} // namespace

SWFMutableData SWFMutableData::dataWithCapacity(size_t capacity) {
    SWFMutableData d;
    d._data.reserve(capacity);
    return d;
}

// Bits of the magnitude plus one for the sign: 5 needs 3 + 1 = 4. Zero still takes one bit. A
// negative power of two gets one bit more than it strictly needs: -4 also gives 4.
int SWFMutableData::bitCount(int64_t value) {
    if (value == 0)
        return 1;
    // Negated as unsigned, because the lowest int64_t has no positive counterpart.
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    int n = 0;
    while (magnitude) {
        n++;
        magnitude >>= 1;
    }
    return n + 1;
}

void SWFMutableData::writeUI8(int v) {
    flushBits();
    // Only the low eight bits are kept, so 300 is stored as 44.
    _data.push_back(static_cast<uint8_t>(v));
}

void SWFMutableData::writeUI16(int v) {
    flushBits();
    _data.push_back(static_cast<uint8_t>(v));
    _data.push_back(static_cast<uint8_t>(v >> 8));
}

void SWFMutableData::writeUI32(uint32_t v) {
    flushBits();
    for (int i = 0; i < 4; i++)
        _data.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void SWFMutableData::writeSI8(int v) {
    writeUI8(v & 0xFF);
}

void SWFMutableData::writeSI16(int v) {
    writeUI16(v & 0xFFFF);
}

void SWFMutableData::writeSI32(int32_t v) {
    writeUI32(static_cast<uint32_t>(v));
}

void SWFMutableData::writeFloat(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    writeUI32(bits);
}

void SWFMutableData::writeDouble(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    // High word first, the order SWFData::readDouble expects.
    writeUI32(static_cast<uint32_t>(bits >> 32));
    writeUI32(static_cast<uint32_t>(bits));
}

// Fixed point is written as one two's-complement value, so a negative value whose fraction truncates to
// nothing keeps its integer part.
void SWFMutableData::writeFloat16(float v) {
    double scaled = std::trunc(static_cast<double>(v) * 256.0);
    // The clamp keeps the cast defined and non-finite values become 0. Only the low 16 bits are
    // written: -1.5 becomes -384, stored as 80 FE, while 200 is outside the 8.8 range and reads
    // back as -56.
    int64_t i = std::isfinite(scaled) ? static_cast<int64_t>(std::clamp(scaled, -1e15, 1e15)) : 0;
    writeUI16(static_cast<int>(static_cast<uint64_t>(i) & 0xFFFF));
}

void SWFMutableData::writeFloat32(float v) {
    // Truncates: 0.1 is stored as 6553, which SWFData::float32 rounds back to 0.1.
    double scaled = std::trunc(static_cast<double>(v) * 65536.0);
    int64_t i = std::isfinite(scaled) ? static_cast<int64_t>(std::clamp(scaled, -1e15, 1e15)) : 0;
    writeUI32(static_cast<uint32_t>(static_cast<uint64_t>(i)));
}

// Writes the highest bit first and may cross bytes. Five bits of value 3 in a new byte leave
// _bitBuf at 0x18 and _bitPos at 3.
void SWFMutableData::writeUBits(int count, uint32_t value) {
    for (int bit = count - 1; bit >= 0; bit--) {
        if (_bitPos == 0)
            _bitPos = 8;
        // Positions from 32 up are written as zero, since shifting a 32-bit value that far is
        // undefined.
        if (bit < 32 && ((value >> bit) & 1))
            _bitBuf |= 1 << (_bitPos - 1);
        _bitPos--;
        if (_bitPos == 0) {
            _data.push_back(static_cast<uint8_t>(_bitBuf));
            _bitBuf = 0;
        }
    }
}

void SWFMutableData::writeSBits(int count, int32_t value) {
    // The mask clears bit 31, and the sign is then set at the top of the field. The value must fit
    // in count bits: 9 in four bits would read back as -7.
    uint32_t v = static_cast<uint32_t>(value) & 0x7FFFFFFFu;
    if (value < 0 && count > 0 && count <= 32)
        v |= 1u << (count - 1);
    writeUBits(count, v);
}

void SWFMutableData::flushBits() {
    // Does nothing on a byte boundary, so repeated calls add no bytes.
    if (_bitPos != 0) {
        _data.push_back(static_cast<uint8_t>(_bitBuf));
        _bitBuf = 0;
        _bitPos = 0;
    }
}

void SWFMutableData::writeString(std::optional<std::string_view> string, StringEncoding encoding) {
    flushBits();
    if (string) {
        if (auto bytes = encodeString(*string, encoding))
            appendBytes(*bytes);
    }
    // Written even when there is no string or encodeString gives nothing, so the reader finds an
    // empty string and the next field keeps its place.
    _data.push_back(0);
}

void SWFMutableData::writeStringBytes(ByteView bytes) {
    flushBits();
    // A zero byte inside would end the string early for SWFData::readString.
    appendBytes(bytes);
    _data.push_back(0);
}

void SWFMutableData::writeColor(const Color &color, bool withAlpha) {
    // Truncates instead of rounding: 0.5 gives 127.
    writeUI8(truncToInt(color.red * 255.0f));
    writeUI8(truncToInt(color.green * 255.0f));
    writeUI8(truncToInt(color.blue * 255.0f));
    if (withAlpha)
        writeUI8(truncToInt(color.alpha * 255.0f));
}

void SWFMutableData::writeColorTransform(const SWFColorTransform &transform, bool withAlpha) {
    flushBits();
    const auto &t = transform.colorTransformStruct();
    int channels = withAlpha ? 4 : 3;
    const float mults[4] = {t.rMultTerm, t.gMultTerm, t.bMultTerm, t.aMultTerm};
    const int32_t adds[4] = {t.rAddTerm, t.gAddTerm, t.bAddTerm, t.aAddTerm};
    bool hasAdd = false, hasMult = false;
    int64_t multInts[4];
    int n = 1;
    for (int i = 0; i < channels; i++) {
        hasAdd |= adds[i] != 0;
        hasMult |= mults[i] != 1.0f;
        multInts[i] = roundToInt(static_cast<double>(mults[i]) * 256.0);
    }
    // A second pass, because the flags must cover every channel first. Absent groups must not
    // widen the fields: an unused multiplier of 1 is 256 and would ask for 10 bits.
    for (int i = 0; i < channels; i++) {
        if (hasAdd)
            n = std::max(n, bitCount(adds[i]));
        if (hasMult)
            n = std::max(n, bitCount(multInts[i]));
    }
    // Fifteen signed bits hold -16384 to 16383, so multipliers saturate just below 64.
    n = std::min(n, 15); // the count field has four bits
    writeUBits(1, hasAdd);
    writeUBits(1, hasMult);
    // The width is written even with both flags clear: an identity transform becomes the single
    // byte 0x04.
    writeUBits(4, static_cast<uint32_t>(n));
    if (hasMult)
        for (int i = 0; i < channels; i++)
            writeSBits(n, clampToBits(multInts[i], n));
    if (hasAdd)
        for (int i = 0; i < channels; i++)
            writeSBits(n, clampToBits(adds[i], n));
    flushBits();
}

void SWFMutableData::writeTransform(const AffineTransform &transform) {
    // Values go back to 16.16 and to twips rounded to the nearest, so what was read writes back unchanged.
    flushBits();
    const auto &s = transform.transformStruct();
    int64_t sx = roundToInt(static_cast<double>(s.m11) * 65536.0);
    int64_t sy = roundToInt(static_cast<double>(s.m22) * 65536.0);
    // Compared after conversion, so a scale that rounds to exactly 1 in 16.16 is left out as well.
    if (sx == 65536 && sy == 65536) {
        writeUBits(1, 0);
    } else {
        writeUBits(1, 1);
        writeSignedFields(*this, 5, {sx, sy});
    }
    int64_t r0 = roundToInt(static_cast<double>(s.m12) * 65536.0);
    int64_t r1 = roundToInt(static_cast<double>(s.m21) * 65536.0);
    if (r0 == 0 && r1 == 0) {
        writeUBits(1, 0);
    } else {
        writeUBits(1, 1);
        writeSignedFields(*this, 5, {r0, r1});
    }
    int64_t tx = roundToInt(static_cast<double>(s.tX) * 20.0);
    int64_t ty = roundToInt(static_cast<double>(s.tY) * 20.0);
    // Width 0 carries no fields, and SWFData::readTransform takes it as no translation.
    if (tx == 0 && ty == 0)
        writeUBits(5, 0);
    else
        writeSignedFields(*this, 5, {tx, ty});
    flushBits();
}

void SWFMutableData::writeRect(const Rect &rect) {
    int64_t x = roundToInt(static_cast<double>(rect.origin.x) * 20.0);
    int64_t w = roundToInt(static_cast<double>(rect.size.width) * 20.0);
    int64_t y = roundToInt(static_cast<double>(rect.origin.y) * 20.0);
    int64_t h = roundToInt(static_cast<double>(rect.size.height) * 20.0);
    // The far edges add the rounded size to the rounded origin, which preserves the size: x and
    // width of 0.03 are 1 twip each, so xmax is 2, although 0.06 alone would round to 1.
    int64_t xmin = x, xmax = x + w, ymin = y, ymax = y + h;
    flushBits();
    // The width is at least 1 here, so an all-zero rectangle takes 5 + 4 bits and is stored as 08
    // 00.
    writeSignedFields(*this, 5, {xmin, xmax, ymin, ymax});
    flushBits();
}
