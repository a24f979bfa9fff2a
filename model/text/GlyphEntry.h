#pragma once

#include "model/io/SWFData.h"

#include <ostream>

// One glyph of a static text run: an index into the font's glyph and code tables and the advance to the next.
class GlyphEntry {
public:
    GlyphEntry() = default;
    // Raises when a width is larger than the field can hold.
    GlyphEntry(SWFData &data, int glyphBits, int advanceBits);

    [[nodiscard]] int glyphBits() const { return _glyphBits; }
    void setGlyphBits(int v) { _glyphBits = v; }
    [[nodiscard]] int advanceBits() const { return _advanceBits; }
    void setAdvanceBits(int v) { _advanceBits = v; }
    [[nodiscard]] uint32_t glyphIndex() const { return _glyphIndex; }
    void setGlyphIndex(uint32_t v) { _glyphIndex = v; }
    [[nodiscard]] int glyphAdvance() const { return _glyphAdvance; }
    void setGlyphAdvance(int v) { _glyphAdvance = v; }

    friend bool operator==(const GlyphEntry &, const GlyphEntry &) = default;

private:
    int _glyphBits = 0;
    int _advanceBits = 0;
    uint32_t _glyphIndex = 0;
    int _glyphAdvance = 0;
};

inline std::ostream &operator<<(std::ostream &os, const GlyphEntry &g) {
    return os << "GlyphEntry(" << g.glyphIndex() << ", " << g.glyphAdvance() << ")";
}
