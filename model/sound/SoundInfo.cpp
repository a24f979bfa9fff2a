/*
 * Converts a sound-start record and its envelope points between bytes and fields. A leading byte
 * of flags decides which optional values follow, and reading and writing must take them in the
 * same order. Envelope points take eight bytes each and convert themselves.
 */
#include "model/sound/SoundInfo.h"

#include <algorithm>

void SoundEnvelope::loadDataRepresentation(SWFData &data) {
    _pos44 = data.readUI32();
    _leftLevel = data.readUI16();
    _rightLevel = data.readUI16();
}

void SoundEnvelope::writeDataRepresentation(SWFMutableData &out) const {
    out.writeUI32(_pos44);
    out.writeUI16(_leftLevel);
    out.writeUI16(_rightLevel);
}

void SoundInfo::loadDataRepresentation(SWFData &data) {
    data.readUBits(2);
    _syncStop = data.readUBits(1);
    _syncNoMultiple = data.readUBits(1);
    _hasEnvelope = data.readUBits(1);
    _hasLoops = data.readUBits(1);
    _hasOutPoint = data.readUBits(1);
    _hasInPoint = data.readUBits(1);
    // The values come in the reverse order of their flags: in point, out point, loops, envelope. A
    // value whose flag is clear is not touched and keeps what the object held.
    if (_hasInPoint)
        _inPoint = data.readUI32();
    if (_hasOutPoint)
        _outPoint = data.readUI32();
    if (_hasLoops)
        _loopCount = data.readUI16();
    if (_hasEnvelope) {
        int n = data.readUI8();
        std::vector<SoundEnvelope> records;
        for (int i = 0; i < n; i++)
            records.emplace_back(data);
        _envelopeRecords = std::move(records);
    }
}

// An in point and two envelope points give the flag byte 0x09 and 1 + 4 + 1 + 16 = 22 bytes.
void SoundInfo::writeDataRepresentation(SWFMutableData &out) const {
    out.writeUBits(2, 0);
    out.writeUBits(1, _syncStop ? 1 : 0);
    out.writeUBits(1, _syncNoMultiple ? 1 : 0);
    out.writeUBits(1, _hasEnvelope ? 1 : 0);
    out.writeUBits(1, _hasLoops ? 1 : 0);
    out.writeUBits(1, _hasOutPoint ? 1 : 0);
    out.writeUBits(1, _hasInPoint ? 1 : 0);
    out.flushBits();
    if (_hasInPoint)
        out.writeUI32(_inPoint);
    if (_hasOutPoint)
        out.writeUI32(_outPoint);
    if (_hasLoops)
        out.writeUI16(_loopCount);
    if (_hasEnvelope) {
        // The count has one byte, so points past 255 are left out; a set flag without a list
        // writes a count of zero.
        size_t n = _envelopeRecords ? std::min<size_t>(_envelopeRecords->size(), 255) : 0;
        out.writeUI8(static_cast<int>(n));
        for (size_t i = 0; i < n; i++)
            (*_envelopeRecords)[i].writeDataRepresentation(out);
    }
}

Bytes SoundInfo::dataRepresentation() const {
    SWFMutableData out;
    writeDataRepresentation(out);
    return out.takeData();
}
