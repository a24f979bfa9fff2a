#pragma once

#include "platform/Bytes.h"

// One tag of an FLV file. Integers are written big-endian.
class FLVTag {
public:
    static constexpr int kAudio = 8;
    static constexpr int kVideo = 9;

    FLVTag() = default;

    [[nodiscard]] int tagType() const { return _tagType; }
    void setTagType(int v) { _tagType = v; }
    [[nodiscard]] int dataSize() const { return _dataSize; }
    void setDataSize(int v) { _dataSize = v; }
    [[nodiscard]] int timestamp() const { return _timestamp; }
    void setTimestamp(int v) { _timestamp = v; }
    [[nodiscard]] int timestampExtended() const { return _timestampExtended; }
    void setTimestampExtended(int v) { _timestampExtended = v; }
    [[nodiscard]] int streamID() const { return _streamID; }
    void setStreamID(int v) { _streamID = v; }
    [[nodiscard]] int frameType() const { return _frameType; }
    void setFrameType(int v) { _frameType = v; }
    [[nodiscard]] int codecID() const { return _codecID; }
    void setCodecID(int v) { _codecID = v; }
    [[nodiscard]] const Bytes &data() const { return _data; }
    // For audio and video tags the data size follows: the payload and its one-byte header.
    void setData(Bytes data);

    // The whole tag: header and data.
    [[nodiscard]] int length() const { return _dataSize + 11; }
    [[nodiscard]] Bytes dataRepresentation() const;

private:
    int _tagType = 0;
    int _dataSize = 0;
    int _timestamp = 0;
    int _timestampExtended = 0;
    int _streamID = 0;
    int _frameType = 0;
    int _codecID = 0;
    Bytes _data;
};
