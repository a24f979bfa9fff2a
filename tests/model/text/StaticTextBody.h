#pragma once

// The body of a static text built from its runs, for the tests that draw or write text.

#include "model/io/SWFMutableData.h"

#include <optional>
#include <utility>
#include <vector>

// One run of a static text: what it sets (the font with its height, offsets in twips, a colour) and its glyphs
// as (index, advance in twips).
struct StaticTextRun {
    std::optional<int> fontID;
    int height = 0;
    std::optional<int> x, y;
    std::vector<std::pair<int, int>> glyphs;
    std::optional<Color> color = std::nullopt;
};

// A DefineText (11) body; 8 bits per glyph index and 16 per advance, colours without alpha.
inline Bytes staticTextBody(int id, const Rect &bounds, const AffineTransform &matrix,
                            const std::vector<StaticTextRun> &runs) {
    SWFMutableData out;
    out.writeUI16(id);
    out.writeRect(bounds);
    out.writeTransform(matrix);
    out.writeUI8(8);
    out.writeUI8(16);
    for (const auto &run : runs) {
        out.writeUI8(0x80 | (run.fontID ? 0x08 : 0) | (run.color ? 0x04 : 0) | (run.y ? 0x02 : 0) | (run.x ? 0x01 : 0));
        if (run.fontID)
            out.writeUI16(*run.fontID);
        if (run.color)
            out.writeColor(*run.color, false);
        if (run.x)
            out.writeSI16(*run.x);
        if (run.y)
            out.writeSI16(*run.y);
        if (run.fontID)
            out.writeUI16(run.height);
        out.writeUI8(static_cast<int>(run.glyphs.size()));
        for (auto [index, advance] : run.glyphs) {
            out.writeUBits(8, static_cast<uint32_t>(index));
            out.writeSBits(16, advance);
        }
        out.flushBits();
    }
    out.writeUI8(0);
    return out.takeData();
}
