/*
 * Composes SWF movies in memory as byte strings, which a test lists in playing order and passes to
 * movieBytes or movie. A tag builder writes its body into a fresh SWFMutableData and hands it to
 * record, which puts the tag header in front; join glues the pieces together for a movie or a
 * sprite. Calls share no state, so the ids and depths the caller picks are what ties them
 * together, and a character has to be defined before the placement that names it. Outlines go
 * through writeEdges, except in rectangleShape, which packs its own bits.
 */
#pragma once

// Small movies written in code for the stage's tests: shapes, sprites, placements and texts as SWF records.

#include "model/SWFMovie.h"
#include "model/io/SWFMutableData.h"
#include "model/text/StaticTextBody.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace stagefixture {

// The tag code sits above the low six bits, which hold the length. An empty ShowFrame becomes 1 <<
// 6, or 64, with nothing after it.
inline Bytes record(int code, const Bytes &body) {
    SWFMutableData out;
    // A length field of 63 announces a 32-bit length behind the header, so 62 bytes is the longest
    // body the short form can carry.
    if (body.size() < 63) {
        out.writeUI16(code << 6 | static_cast<int>(body.size()));
    } else {
        out.writeUI16(code << 6 | 63);
        out.writeUI32(static_cast<uint32_t>(body.size()));
    }
    out.appendBytes(body);
    return out.takeData();
}

inline Bytes join(const std::vector<Bytes> &parts) {
    Bytes out;
    for (const auto &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline Bytes showFrame() {
    return record(1, {});
}

// The file of a movie of the given stage size (pixels) holding the records, then End.
inline Bytes movieBytes(const std::vector<Bytes> &records, float width = 550, float height = 400, int frames = 1) {
    // The records are copied as given with no ShowFrame added, so the caller ends its own frames
    // and passes a matching frame count.
    SWFMutableData out;
    out.appendBytes(Bytes{'F', 'W', 'S', 8});
    out.writeUI32(0);
    out.writeRect(Rect(0, 0, width, height));
    // The frame rate is 8.8 fixed point: 12 << 8 is 12 frames a second.
    out.writeUI16(12 << 8);
    out.writeUI16(frames);
    out.appendBytes(join(records));
    out.appendBytes(record(0, {}));
    return out.takeData();
}

// That movie, loaded.
inline std::unique_ptr<SWFMovie> movie(const std::vector<Bytes> &records, float width = 550, float height = 400,
                                       int frames = 1) {
    Bytes bytes = movieBytes(records, width, height, frames);
    auto m = std::make_unique<SWFMovie>(-1, -1);
    if (!m->loadData(bytes, true))
        return nullptr;
    return m;
}

// Which members count depends on type: 0 uses color, 0x40 and above use bitmapId and matrix, and
// the gradients use matrix and stops. A stop's ratio is written as one byte, from 0 to 255 along
// the gradient.
struct Fill {
    int type = 0;            // 0x00 solid, 0x10 linear, 0x12 radial, 0x40 to 0x43 bitmap
    Color color{1, 0, 0, 1}; // solid
    AffineTransform matrix;  // gradients (pixels), bitmaps (twips)
    std::vector<std::pair<int, Color>> stops;
    int bitmapId = 0;
};

// A DefineShape3 (colours with alpha) of one rectangle (pixels) filled by the fill, optionally with a line.
inline Bytes rectangleShape(int id, const Rect &r, const Fill &fill, std::optional<int> lineWidth = std::nullopt) {
    SWFMutableData out;
    out.writeUI16(id);
    out.writeRect(r);
    // One fill style is written, so the edges refer to it as index 1; index 0 would mean no fill.
    out.writeUI8(1);
    out.writeUI8(fill.type);
    if (fill.type == 0) {
        out.writeColor(fill.color, true);
    } else if (fill.type >= 0x40) {
        out.writeUI16(fill.bitmapId);
        out.writeTransform(fill.matrix);
    } else {
        out.writeTransform(fill.matrix);
        out.writeUI8(static_cast<int>(fill.stops.size()));
        for (const auto &[ratio, color] : fill.stops) {
            out.writeUI8(ratio);
            out.writeColor(color, true);
        }
    }
    // The line style count is written even when it is 0, because a reader expects it before the
    // edge bits.
    out.writeUI8(lineWidth ? 1 : 0);
    if (lineWidth) {
        out.writeUI16(*lineWidth);
        out.writeColor(Color{0, 0, 0, 1}, true);
    }
    out.writeUBits(4, 1);
    out.writeUBits(4, 1);
    // Edge coordinates are twips, 20 to the pixel, and the cast drops any fraction.
    int x = static_cast<int>(r.origin.x * 20), y = static_cast<int>(r.origin.y * 20);
    int w = static_cast<int>(r.size.width * 20), h = static_cast<int>(r.size.height * 20);
    // Style change: line, fill 1, move.
    out.writeUBits(1, 0);
    out.writeUBits(1, 0);
    // This flag tells a reader whether a line index follows the fill index further down. The two
    // must agree, or the bits after them would be read out of step.
    out.writeUBits(1, lineWidth ? 1 : 0);
    out.writeUBits(1, 1);
    out.writeUBits(1, 0);
    out.writeUBits(1, 1);
    // The move is an absolute position whose width is stated first: 20 signed bits reach 524287
    // twips either way.
    out.writeUBits(5, 20);
    out.writeSBits(20, x);
    out.writeSBits(20, y);
    out.writeUBits(1, 1);
    if (lineWidth)
        out.writeUBits(1, 1);
    // Right, down, left, up: y grows downwards, so the inside lies to the right of the path, the
    // side that fill 1 paints. A 10 pixel square gives (200, 0), (0, 200), (-200, 0), (0, -200)
    // and closes where it began.
    for (auto [dx, dy] : {std::pair{w, 0}, {0, h}, {-w, 0}, {0, -h}}) {
        out.writeUBits(1, 1);
        out.writeUBits(1, 1);
        // The stored width is two less than the real one, so 15 means 17 signed bits, which limits
        // a side to 65535 twips, about 3276 pixels.
        out.writeUBits(4, 15);
        out.writeUBits(1, 1);
        out.writeSBits(17, dx);
        out.writeSBits(17, dy);
    }
    out.writeUBits(6, 0);
    out.flushBits();
    return record(32, out.takeData());
}

// A 10 × 10 pixel square at (x, y).
inline Bytes square(int id, float x, float y, const Color &color = Color{1, 0, 0, 1}) {
    return rectangleShape(id, Rect(x, y, 10, 10), Fill{0, color, {}, {}});
}

// An unset optional leaves its field out of the record, which differs from a value of zero: a
// ratio of 0 is still written.
struct Place {
    int depth = 1;
    int id = 1;
    std::optional<AffineTransform> matrix;
    std::optional<SWFColorTransform> color;
    std::optional<int> ratio;
    std::optional<int> clipDepth;
};

inline Bytes placeObject2(int depth, int id, std::optional<AffineTransform> matrix = std::nullopt,
                          std::optional<SWFColorTransform> color = std::nullopt,
                          std::optional<int> ratio = std::nullopt, std::optional<int> clipDepth = std::nullopt) {
    Place p{depth, id, matrix, color, ratio, clipDepth};
    SWFMutableData out;
    // The flags announce the fields that follow, and the writes below must keep the order matrix,
    // colour, ratio, clip depth. The move bit 0x01 stays clear, so the record places a new object.
    // A matrix with a clip depth gives 0x02 | 0x04 | 0x40, or 0x46.
    int flags = 0x02 | (p.matrix ? 0x04 : 0) | (p.color ? 0x08 : 0) | (p.ratio ? 0x10 : 0) | (p.clipDepth ? 0x40 : 0);
    out.writeUI8(flags);
    out.writeUI16(p.depth);
    out.writeUI16(p.id);
    if (p.matrix)
        out.writeTransform(*p.matrix);
    if (p.color)
        out.writeColorTransform(*p.color, true);
    if (p.ratio)
        out.writeUI16(*p.ratio);
    if (p.clipDepth)
        out.writeUI16(*p.clipDepth);
    return record(26, out.takeData());
}

// The last ShowFrame is supplied here, unlike in movieBytes: a sprite of two frames takes records
// with a single showFrame between them and frames set to 2.
inline Bytes sprite(int id, const std::vector<Bytes> &records, int frames = 1) {
    SWFMutableData out;
    out.writeUI16(id);
    out.writeUI16(frames);
    out.appendBytes(join(records));
    out.appendBytes(showFrame());
    out.appendBytes(record(0, {}));
    return record(39, out.takeData());
}

inline AffineTransform translation(float x, float y) {
    return AffineTransform(1, 0, 0, 1, x, y);
}

inline SWFColorTransform colorTransform(float mult, int redAdd = 0) {
    SWFColorTransformStruct s;
    s.rMultTerm = s.gMultTerm = s.bMultTerm = mult;
    s.rAddTerm = redAdd;
    return SWFColorTransform(s);
}

} // namespace stagefixture

namespace stagefixture {

// Shape records for hand-written shapes: a style change (optional move, fill 1 and line selections), a straight
// edge or a curve, all in twips.
struct Edge {
    enum Kind { Change, Line, Curve } kind;
    // A move is an absolute position, and a curve's anchor counts from its control point, not from
    // the curve's start: curveTo(100, 0, 0, 100) ends 100 right and 100 down.
    int a = 0, b = 0, c = 0, d = 0; // move x, y; or deltas; or control and anchor deltas
    bool move = false;
    int fill1 = 0, line = 0;
};

inline Edge moveTo(int x, int y, int fill1 = 1, int line = 0) {
    return {Edge::Change, x, y, 0, 0, true, fill1, line};
}
// Switches styles without moving the pen. Both indices are written, so one that should stay as it
// is has to be repeated.
inline Edge select(int fill1, int line) {
    return {Edge::Change, 0, 0, 0, 0, false, fill1, line};
}
inline Edge lineTo(int dx, int dy) {
    return {Edge::Line, dx, dy, 0, 0, false, 0, 0};
}
inline Edge curveTo(int cx, int cy, int ax, int ay) {
    return {Edge::Curve, cx, cy, ax, ay, false, 0, 0};
}

// The bit counts and records of a SHAPE, 2 bits per style index, 17 per coordinate.
inline void writeEdges(SWFMutableData &out, const std::vector<Edge> &edges) {
    out.writeUBits(4, 2);
    out.writeUBits(4, 2);
    for (const auto &e : edges) {
        switch (e.kind) {
        case Edge::Change:
            // In order the flags say: not an edge, no new styles, line index present, fill 1
            // present, no fill 0, and whether a move follows. An index of 0 therefore switches a
            // style off, and 3 is the highest that fits.
            out.writeUBits(1, 0);
            out.writeUBits(1, 0);
            out.writeUBits(1, 1);
            out.writeUBits(1, 1);
            out.writeUBits(1, 0);
            out.writeUBits(1, e.move ? 1 : 0);
            if (e.move) {
                out.writeUBits(5, 17);
                out.writeSBits(17, e.a);
                out.writeSBits(17, e.b);
            }
            out.writeUBits(2, e.fill1);
            out.writeUBits(2, e.line);
            break;
        case Edge::Line:
            // The two bits say edge and straight. The general line bit further down means that
            // both deltas are stored, even when one is zero.
            out.writeUBits(2, 3);
            out.writeUBits(4, 15);
            out.writeUBits(1, 1);
            out.writeSBits(17, e.a);
            out.writeSBits(17, e.b);
            break;
        case Edge::Curve:
            out.writeUBits(2, 2);
            out.writeUBits(4, 15);
            for (int v : {e.a, e.b, e.c, e.d})
                out.writeSBits(17, v);
            break;
        }
    }
    // Callers append this block to other bytes or measure its size, so it has to finish on a byte
    // boundary.
    out.writeUBits(6, 0);
    out.flushBits();
}

struct MorphFill {
    int type = 0;
    Color start, end;                 // solid
    std::pair<int, int> ratios{0, 0}; // one gradient record's start and end ratio
};

// A DefineMorphShape with one fill and one line style pair.
inline Bytes morphShape(int id, const MorphFill &fill, std::pair<int, int> lineWidths, const std::vector<Edge> &start,
                        const std::vector<Edge> &end) {
    SWFMutableData out;
    out.writeUI16(id);
    out.writeRect(Rect(0, 0, 20, 20));
    out.writeRect(Rect(0, 0, 20, 20));
    // Styles and start edges are gathered apart because their size goes in front of them, as the
    // offset from just after that field to the end edges. The styles of a solid fill take 23
    // bytes, so start edges of 29 bytes give 52.
    SWFMutableData styles;
    styles.writeUI8(1);
    styles.writeUI8(fill.type);
    if (fill.type == 0) {
        styles.writeColor(fill.start, true);
        styles.writeColor(fill.end, true);
    } else {
        styles.writeTransform(AffineTransform());
        styles.writeTransform(AffineTransform());
        styles.writeUI8(1);
        styles.writeUI8(fill.ratios.first);
        styles.writeColor(fill.start, true);
        styles.writeUI8(fill.ratios.second);
        styles.writeColor(fill.end, true);
    }
    styles.writeUI8(1);
    styles.writeUI16(lineWidths.first);
    styles.writeUI16(lineWidths.second);
    styles.writeColor(Color{0, 0, 0, 1}, true);
    styles.writeColor(Color{0, 0, 0, 1}, true);
    writeEdges(styles, start);
    out.writeUI32(static_cast<uint32_t>(styles.data().size()));
    out.appendBytes(styles.data());
    SWFMutableData endEdges;
    writeEdges(endEdges, end);
    out.appendBytes(endEdges.data());
    return record(46, out.takeData());
}

} // namespace stagefixture

namespace stagefixture {

// A glyph: a square of `side` font units standing on the baseline, as a font's SHAPE.
inline Bytes glyphSquare(int side) {
    SWFMutableData out;
    // The baseline is y = 0 and up is negative, so the outline starts at the top left. Field
    // widths are fixed: 8 + 49 + 4 × 41 + 6 is 227 bits, padded to 29 bytes whatever the side.
    writeEdges(out, {moveTo(0, -side), lineTo(side, 0), lineTo(0, side), lineTo(-side, 0), lineTo(0, -side)});
    return out.takeData();
}

// A DefineFont2 (or, with code 75, DefineFont3) with layout: one square glyph per code, each advancing
// `advance` font units.
inline Bytes font2(int code, int id, const std::vector<int> &codes, int side, int advance, int leading = 0) {
    SWFMutableData out;
    out.writeUI16(id);
    out.writeUI8(0x80 | 0x04); // layout, wide codes
    out.writeUI8(1);           // language: text decodes as UTF-8
    out.writeUI8(1);
    out.writeUI8('F');
    int n = static_cast<int>(codes.size());
    out.writeUI16(n);
    Bytes glyph = glyphSquare(side);
    // Offsets count from the start of this table, which has an entry for each glyph and one for
    // the code table, 2 bytes apiece. Two glyphs of 29 bytes give 6 and 35, then 64 for the codes.
    int tableSize = 2 * n + 2;
    for (int i = 0; i < n; ++i)
        out.writeUI16(tableSize + i * static_cast<int>(glyph.size()));
    out.writeUI16(tableSize + n * static_cast<int>(glyph.size()));
    for (int i = 0; i < n; ++i)
        out.appendBytes(glyph);
    // Codes, advances and bounds belong to a glyph by position, so these lists must run in the
    // order of the outlines.
    for (int c : codes)
        out.writeUI16(c);
    out.writeSI16(side);
    out.writeSI16(0);
    out.writeSI16(leading);
    for (int i = 0; i < n; ++i)
        out.writeSI16(advance);
    // The layout flag makes a reader expect bounds and a kerning count, so both are written though
    // they hold nothing.
    for (int i = 0; i < n; ++i)
        out.writeRect(Rect());
    out.writeUI16(0);
    return record(code, out.takeData());
}

using TextRun = StaticTextRun;

// A DefineText (11) with the runs, untransformed.
inline Bytes staticText(int id, const Rect &bounds, const std::vector<TextRun> &runs) {
    return record(11, staticTextBody(id, bounds, AffineTransform(), runs));
}

// Apart from bounds, the measures are twips: the default height of 240 is 12 pixel text.
struct Field {
    Rect bounds;
    int fontID = 1;
    int height = 240;
    std::string text;
    bool wordWrap = false, multiline = false;
    int leftMargin = 0, indent = 0, leading = 0;
};

// A DefineEditText with embedded outlines and layout.
inline Bytes editText(int id, const Field &f) {
    SWFMutableData out;
    out.writeUI16(id);
    out.writeRect(f.bounds);
    // 0x80 promises an initial text and 0x01 a font id with its height. No text colour or length
    // limit is announced, so none may be written.
    out.writeUI8(0x80 | (f.wordWrap ? 0x40 : 0) | (f.multiline ? 0x20 : 0) | 0x01);
    out.writeUI8(0x20 | 0x01);
    out.writeUI16(f.fontID);
    out.writeUI16(f.height);
    out.writeUI8(0);
    out.writeUI16(f.leftMargin);
    out.writeUI16(0);
    out.writeUI16(f.indent);
    out.writeSI16(f.leading);
    // Two zero-terminated strings close the body: an empty variable name, then the text, which a
    // zero byte inside it would cut short.
    out.writeUI8(0);
    for (char c : f.text)
        out.writeUI8(static_cast<unsigned char>(c));
    out.writeUI8(0);
    return record(37, out.takeData());
}

} // namespace stagefixture
