/*
 * Holds the fields of one FLV tag and writes them as an 11-byte header followed by the video
 * payload.
 */
#include "model/video/FLVTag.h"

namespace {

// Bits above the low 24 are dropped.
void appendUI24(Bytes &out, int v) {
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

} // namespace

void FLVTag::setData(Bytes data) {
    _data = std::move(data);
    // The extra byte is the frame type and codec byte that dataRepresentation writes before the
    // payload.
    if (_tagType == kAudio || _tagType == kVideo)
        _dataSize = static_cast<int>(_data.size()) + 1;
}

Bytes FLVTag::dataRepresentation() const {
    Bytes out;
    out.reserve(static_cast<size_t>(length()));
    out.push_back(static_cast<uint8_t>(_tagType));
    appendUI24(out, _dataSize);
    appendUI24(out, _timestamp);
    out.push_back(static_cast<uint8_t>(_timestampExtended));
    appendUI24(out, _streamID);
    if (_tagType == kVideo) {
        // Frame type 1 with codec 4 gives 0x14.
        out.push_back(static_cast<uint8_t>(_frameType * 16 + _codecID));
        out.insert(out.end(), _data.begin(), _data.end());
    }
    return out;
}
