/*
 * Reads and writes a gradient as one packed byte, its colour stops and, for the focal kind, a
 * trailing focal point. Both dataRepresentation versions share writeFields, after which the focal
 * one appends its own field.
 */
#include "model/shapes/Gradient.h"

#include "model/io/SWFMutableData.h"
#include "platform/PlatformException.h"

Gradient::Gradient(SWFData &data, bool alpha) : _alpha(alpha) {
    _spreadMode = static_cast<int>(data.readUBits(2));
    _interpolationMode = static_cast<int>(data.readUBits(2));
    _numGradients = static_cast<int>(data.readUBits(4));
    _gradientRecords.reserve(static_cast<size_t>(_numGradients));
    for (int i = 0; i < _numGradients; i++)
        _gradientRecords.emplace_back(data, _alpha);
}

void Gradient::writeFields(SWFMutableData &out) const {
    // Checked before a byte is written, since the count and the list are set separately and the
    // loop below indexes by the count.
    if (_numGradients < 0 || static_cast<size_t>(_numGradients) > _gradientRecords.size())
        throw RangeException("gradient count exceeds its records");
    out.writeUBits(2, static_cast<uint32_t>(_spreadMode));
    out.writeUBits(2, static_cast<uint32_t>(_interpolationMode));
    out.writeUBits(4, static_cast<uint32_t>(_numGradients));
    // Spread 1, interpolation 0 and count 3 pack to 0x43. The flush comes first because
    // appendBytes does not do it.
    out.flushBits();
    for (int i = 0; i < _numGradients; i++)
        out.appendBytes(_gradientRecords[static_cast<size_t>(i)].dataRepresentation());
}

Bytes Gradient::dataRepresentation() const {
    SWFMutableData out;
    writeFields(out);
    return out.takeData();
}

FocalGradient::FocalGradient(SWFData &data, bool alpha) : Gradient(data, alpha) {
    _focalPoint = data.float16();
}

Bytes FocalGradient::dataRepresentation() const {
    SWFMutableData out;
    writeFields(out);
    out.writeFloat16(_focalPoint);
    return out.takeData();
}
