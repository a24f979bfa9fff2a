/*
 * Keeps the settings with which a sound is started, the optional ones as a flag beside a value.
 * Reading fills both from the bytes. Code that builds a record must set both, since the setters do
 * not touch each other and the writer goes by the flags to decide what to put out.
 */
#pragma once

#include "model/io/SWFData.h"
#include "model/io/SWFMutableData.h"

#include <cstdint>
#include <optional>
#include <vector>

// One point of a sound's volume envelope.
class SoundEnvelope {
public:
    SoundEnvelope() = default;
    explicit SoundEnvelope(SWFData &data) { loadDataRepresentation(data); }

    void loadDataRepresentation(SWFData &data);
    void writeDataRepresentation(SWFMutableData &out) const;

    // Unsigned in the record, so values from 2^31 up show as negative here and go back unchanged
    // through the setter.
    [[nodiscard]] int pos44() const { return static_cast<int>(_pos44); }
    void setPos44(int v) { _pos44 = static_cast<uint32_t>(v); }
    [[nodiscard]] int leftLevel() const { return _leftLevel; }
    // Kept as given; the record has 16 bits for a level, so callers stay within 0 to 65535.
    void setLeftLevel(int v) { _leftLevel = v; }
    [[nodiscard]] int rightLevel() const { return _rightLevel; }
    void setRightLevel(int v) { _rightLevel = v; }

private:
    uint32_t _pos44 = 0;
    int _leftLevel = 0;
    int _rightLevel = 0;
};

// The SOUNDINFO record: how a sound is started, stopped, cut, looped and faded.
class SoundInfo {
public:
    SoundInfo() = default;
    // Reads the record at the cursor and leaves the cursor after it.
    explicit SoundInfo(SWFData &data) { loadDataRepresentation(data); }

    void loadDataRepresentation(SWFData &data);
    void writeDataRepresentation(SWFMutableData &out) const;
    [[nodiscard]] Bytes dataRepresentation() const;

    [[nodiscard]] int syncStop() const { return _syncStop; }
    // A nonzero value counts as 1, as the flag takes one bit in the record.
    void setSyncStop(int v) { _syncStop = v ? 1 : 0; }
    [[nodiscard]] int syncNoMultiple() const { return _syncNoMultiple; }
    void setSyncNoMultiple(int v) { _syncNoMultiple = v ? 1 : 0; }
    [[nodiscard]] int hasEnvelope() const { return _hasEnvelope; }
    void setHasEnvelope(int v) { _hasEnvelope = v ? 1 : 0; }
    [[nodiscard]] int hasLoops() const { return _hasLoops; }
    void setHasLoops(int v) { _hasLoops = v ? 1 : 0; }
    [[nodiscard]] int hasOutPoint() const { return _hasOutPoint; }
    void setHasOutPoint(int v) { _hasOutPoint = v ? 1 : 0; }
    [[nodiscard]] int hasInPoint() const { return _hasInPoint; }
    void setHasInPoint(int v) { _hasInPoint = v ? 1 : 0; }
    [[nodiscard]] int inPoint() const { return static_cast<int>(_inPoint); }
    // Written only while hasInPoint is 1.
    void setInPoint(int v) { _inPoint = static_cast<uint32_t>(v); }
    [[nodiscard]] int outPoint() const { return static_cast<int>(_outPoint); }
    void setOutPoint(int v) { _outPoint = static_cast<uint32_t>(v); }
    [[nodiscard]] int loopCount() const { return _loopCount; }
    // Written in 16 bits, and only while hasLoops is 1.
    void setLoopCount(int v) { _loopCount = v; }
    // None unless the envelope flag was read set or a list was given.
    [[nodiscard]] const std::optional<std::vector<SoundEnvelope>> &envelopeRecords() const { return _envelopeRecords; }
    // Leaves hasEnvelope as it is: a list given while the flag is clear is not written.
    void setEnvelopeRecords(std::optional<std::vector<SoundEnvelope>> records) {
        _envelopeRecords = std::move(records);
    }

private:
    uint8_t _syncStop = 0;
    uint8_t _syncNoMultiple = 0;
    uint8_t _hasEnvelope = 0;
    uint8_t _hasLoops = 0;
    uint8_t _hasOutPoint = 0;
    uint8_t _hasInPoint = 0;
    uint32_t _inPoint = 0;
    uint32_t _outPoint = 0;
    int _loopCount = 0;
    // Present but empty after reading a set flag with a count of zero.
    std::optional<std::vector<SoundEnvelope>> _envelopeRecords;
};
