/*
 * Reads one glyph's index, then its signed advance, at the given bit widths.
 */
#include "model/text/GlyphEntry.h"

#include "platform/PlatformException.h"

GlyphEntry::GlyphEntry(SWFData &data, int glyphBits, int advanceBits)
    : _glyphBits(glyphBits), _advanceBits(advanceBits) {
    // Checked before reading: widths 32 and 31 pass, 33 and 32 throw.
    if (glyphBits > 32 || advanceBits > 31)
        throw RangeException("glyph entry field wider than its value");
    _glyphIndex = data.readUBits(glyphBits);
    _glyphAdvance = data.readSBits(advanceBits);
}
