/*
 * Reads one text run from a byte of flags, the fields those flags announce and a counted list of
 * glyphs; a field without its flag keeps its value.
 */
#include "model/text/TextRecord.h"

TextRecord::TextRecord(SWFData &data, bool alpha, int glyphBits, int advanceBits)
    : _alpha(alpha), _glyphBits(glyphBits), _advanceBits(advanceBits) {
    loadDataRepresentation(data);
}

void TextRecord::loadDataRepresentation(SWFData &data) {
    data.align();
    _textRecordType = data.readUBits(1);
    data.readUBits(3);
    _styleFlagsHasFont = data.readUBits(1);
    _styleFlagsHasColor = data.readUBits(1);
    _styleFlagsHasYOffset = data.readUBits(1);
    _styleFlagsHasXOffset = data.readUBits(1);
    if (_styleFlagsHasFont)
        _fontID = data.readUI16();
    if (_styleFlagsHasColor)
        _textColor = data.readColorWithAlpha(_alpha);
    if (_styleFlagsHasXOffset)
        _xOffset = data.readSI16();
    if (_styleFlagsHasYOffset)
        _yOffset = data.readSI16();
    // The height shares the font's flag but follows the offsets in the data, so it cannot be read
    // together with the font ID.
    if (_styleFlagsHasFont)
        _textHeight = data.readUI16();
    int count = data.readUI8();
    _glyphEntries.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        _glyphEntries.emplace_back(data, _glyphBits, _advanceBits);
}
