/*
 * Builds pieces of sector chains that share ownership of a buffer, and rounds their lengths and
 * offsets up to sector boundaries.
 */
#include "fla/DataRecord.h"

DataRecord DataRecord::dataRecordWithData(std::shared_ptr<const Bytes> data, Range range, int a, int boundary) {
    DataRecord record;
    record._a = a;
    record._boundary = boundary;
    record._data = std::move(data);
    record._range = range;
    return record;
}

DataRecord DataRecord::dataRecordWithData(std::shared_ptr<const Bytes> data, Range range, Type type, int offset) {
    DataRecord record = dataRecordWithData(std::move(data), range, offset, 512);
    record._type = type;
    return record;
}

int DataRecord::length() const {
    // The boundary must be positive: length 513 at boundary 512 gives 1024, while 0 stays 0.
    return static_cast<int>((_range.length + _boundary - 1) / _boundary * _boundary);
}

ByteView DataRecord::bytes() const {
    if (!_data)
        return {};
    return ByteView(*_data).subspan(_range.location, _range.length);
}

void DataRecord::alignOffsetToBoundary(int n) {
    // Offset 513 with n 512 moves to 1024; 512 stays.
    _a = (_a + n - 1) / n * n;
}
