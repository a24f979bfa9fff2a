#pragma once

#include "platform/Bytes.h"

#include <cstdint>
#include <optional>
#include <string>

// Read cursor over one record's payload. It only points into the bytes of its action list, which outlive
// every record made from them, so a record carries no owning reference and copying one costs nothing.
// Reads follow the movie reader: little-endian, and a read past the end raises RangeException before the
// cursor moves.
class PayloadReader {
public:
    PayloadReader() = default;
    explicit PayloadReader(ByteView bytes) : _bytes(bytes.data()), _length(static_cast<uint32_t>(bytes.size())) {}

    [[nodiscard]] uint32_t length() const { return _length; }
    [[nodiscard]] ByteView view() const { return {_bytes, _length}; }
    [[nodiscard]] uint32_t position() const { return _position; }
    // No check: a cursor beyond the end makes the next read raise.
    void setPosition(uint32_t position) { _position = position; }

    int readUI8();
    int readUI16();
    uint32_t readUI32();
    int readSI16();
    int32_t readSI32() { return static_cast<int32_t>(readUI32()); }
    float readFloat();
    double readDouble();
    std::optional<Bytes> readString();
    // The same string as a view of the payload.
    std::optional<ByteView> readStringView();
    // The next string decoded as UTF-8 whatever the movie's version (function and error names); empty when
    // the payload has ended.
    std::string readUTF8String();

private:
    // The n bytes at the cursor, which moves past them; raises without moving when fewer remain.
    const uint8_t *take(uint32_t n);

    const uint8_t *_bytes = nullptr;
    uint32_t _length = 0;
    uint32_t _position = 0;
};
