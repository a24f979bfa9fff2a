#pragma once

#include "platform/Bytes.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// A location and length within a buffer.
struct Range {
    size_t location = 0;
    size_t length = 0;

    friend bool operator==(const Range &, const Range &) = default;
};

// A piece of the compound file: a byte range of a buffer placed at an offset. Pieces of one buffer form one
// sector chain, in the order in which they lie in the file; allocation-table sectors are chained to nothing.
class DataRecord {
public:
    enum Type { Stream = 0, FATSector = 1, MiniFATSector = 2, DIFATSector = 3 };

    DataRecord() = default;
    static DataRecord dataRecordWithData(std::shared_ptr<const Bytes> data, Range range, int a, int boundary);
    // A sector of an allocation table: 512 bytes of the table's buffer.
    static DataRecord dataRecordWithData(std::shared_ptr<const Bytes> data, Range range, Type type, int offset);

    [[nodiscard]] Type type() const { return _type; }
    [[nodiscard]] int a() const { return _a; }
    void setA(int a) { _a = a; }
    [[nodiscard]] int boundary() const { return _boundary; }
    [[nodiscard]] const std::shared_ptr<const Bytes> &data() const { return _data; }
    [[nodiscard]] Range range() const { return _range; }
    void setRange(Range range) { _range = range; }
    // The range's length rounded up to the boundary.
    [[nodiscard]] int length() const;
    [[nodiscard]] ByteView bytes() const;

    void shiftBy(int n) { _a += n; }
    void alignOffsetToBoundary(int n);

private:
    Type _type = Stream;
    int _a = 0;
    int _boundary = 512;
    std::shared_ptr<const Bytes> _data;
    Range _range;
};
