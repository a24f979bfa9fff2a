#pragma once

#include "model/io/SWFColorTransform.h"
#include "platform/AffineTransform.h"
#include "platform/Bytes.h"
#include "platform/Color.h"
#include "platform/Geometry.h"
#include "platform/StringEncoding.h"

#include <cstdint>
#include <optional>
#include <string_view>

// The writer that mirrors SWFData: little-endian integers, fixed and floating point, bit fields written most
// significant bit first with an explicit flush, zero-terminated strings and the SWF compound records.
// Every byte-level write first flushes a partial bit byte; appendBytes does not.
class SWFMutableData {
public:
    SWFMutableData() = default;
    explicit SWFMutableData(Bytes bytes) : _data(std::move(bytes)) {}
    static SWFMutableData dataWithCapacity(size_t capacity);
    static SWFMutableData dataWithLength(size_t length) { return SWFMutableData(Bytes(length, 0)); }

    [[nodiscard]] size_t length() const { return _data.size(); }
    [[nodiscard]] const uint8_t *bytes() const { return _data.data(); }
    [[nodiscard]] uint8_t *mutableBytes() { return _data.data(); }
    void setLength(size_t n) { _data.resize(n); }
    [[nodiscard]] const Bytes &data() const { return _data; }
    [[nodiscard]] Bytes takeData() { return std::move(_data); }
    void appendBytes(ByteView bytes) { _data.insert(_data.end(), bytes.begin(), bytes.end()); }

    void writeUI8(int v);
    void writeUI16(int v);
    void writeUI32(uint32_t v);
    // Two's complement, the mirror of readSI8/readSI16/readSI32.
    void writeSI8(int v);
    void writeSI16(int v);
    void writeSI32(int32_t v);
    void writeFloat(float v);
    void writeDouble(double v);
    void writeFloat16(float v);
    void writeFloat32(float v);
    void writeUBits(int count, uint32_t value);
    void writeSBits(int count, int32_t value);
    void flushBits();
    void writeString(std::optional<std::string_view> string, StringEncoding encoding);
    // Writes raw string bytes followed by the terminating zero.
    void writeStringBytes(ByteView bytes);
    void writeColor(const Color &color, bool withAlpha);
    void writeColorTransform(const SWFColorTransform &transform, bool withAlpha);
    void writeTransform(const AffineTransform &transform);
    void writeRect(const Rect &rect);

    // Bits a signed record field needs: the binary length of the magnitude plus one, 1 for zero.
    static int bitCount(int64_t value);

private:
    Bytes _data;
    int32_t _bitBuf = 0;
    int32_t _bitPos = 0;
};
