#include "model/text/SubstituteFont.h"

#include "model/text/DefineFont.h"
#include "platform/InstalledFonts.h"

#include <cmath>
#include <optional>

namespace {

// A font without a Unicode map shows code 32 as its blank glyph (the last of 32 down to 1 with an empty outline;
// none: 0) and the codes after it in glyph order.
int baseGlyph(const InstalledFont &font) {
    for (int g = std::min(32, font.numberOfGlyphs() - 1); g >= 1; g--) {
        Rect b = font.outline(static_cast<unsigned>(g)).bounds();
        if (b.size.width == 0 && b.size.height == 0)
            return g;
    }
    return 0;
}

std::optional<unsigned> glyphForCode(const InstalledFont &font, int base, int code) {
    if (font.hasUnicodeMap())
        return font.glyphForCharacter(static_cast<char32_t>(code));
    int glyph = base - 32 + code;
    if (glyph < 0 || glyph >= font.numberOfGlyphs())
        return std::nullopt;
    return static_cast<unsigned>(glyph);
}

// Glyph outlines into shape records, y turned down. Points are truncated toward zero before the deltas are
// taken, so that the edges of a contour add up and every closed contour ends where it began.
class RecordWriter {
public:
    ShapeRecordList records;

    void add(const GlyphSegment &s) {
        switch (s.kind) {
        case GlyphSegment::Kind::MoveTo: {
            auto move = std::make_shared<StyleChangeRecord>();
            move->setStateMoveTo(true);
            Pen to = pen(s.points[0]);
            move->setMoveDeltaX(to.x);
            move->setMoveDeltaY(to.y);
            if (records.empty()) {
                move->setStateFillStyle1(true);
                move->setFillStyle1(1);
            }
            records.push_back(move);
            _current = _start = s.points[0];
            _open = true;
            break;
        }
        case GlyphSegment::Kind::LineTo:
            openContour();
            lineTo(s.points[0]);
            break;
        case GlyphSegment::Kind::QuadTo:
            openContour();
            curveTo(s.points[0], s.points[1]);
            break;
        case GlyphSegment::Kind::CubicTo: {
            openContour();
            // The quadratic that leaves in the cubic's direction: its control point at 1.5 times the first
            // control's offset, which gives back a quadratic raised to a cubic exactly.
            Point q{_current.x + static_cast<float>((s.points[0].x - _current.x) * 1.5),
                    _current.y + static_cast<float>((s.points[0].y - _current.y) * 1.5)};
            curveTo(q, s.points[2]);
            break;
        }
        case GlyphSegment::Kind::Close:
            // An edge back to the start only when the contour stopped elsewhere; the pen is at the start after.
            if (_open && !(pen(_current) == pen(_start)))
                lineTo(_start);
            _current = _start;
            _open = false;
            break;
        }
    }

private:
    struct Pen {
        int x, y;
        friend bool operator==(const Pen &, const Pen &) = default;
    };
    static Pen pen(Point p) { return {static_cast<int>(std::trunc(p.x)), -static_cast<int>(std::trunc(p.y))}; }

    // A drawing segment without a move before it starts its contour where the pen stands.
    void openContour() {
        if (!_open)
            _start = _current;
        _open = true;
    }
    void lineTo(Point p) {
        Pen from = pen(_current), to = pen(p);
        records.push_back(std::make_shared<StraightEdgeRecord>(to.x - from.x, to.y - from.y));
        _current = p;
    }
    void curveTo(Point control, Point p) {
        Pen from = pen(_current), c = pen(control), to = pen(p);
        records.push_back(std::make_shared<CurvedEdgeRecord>(c.x - from.x, c.y - from.y, to.x - c.x, to.y - c.y));
        _current = p;
    }

    Point _current, _start;
    bool _open = false;
};

} // namespace

std::shared_ptr<DefineFont> defineFontWithID(int ID, const std::string &fontName) {
    return defineFontWithID(ID, fontName, InstalledFonts::shared().fontNamed(fontName).get());
}

std::shared_ptr<DefineFont> defineFontWithID(int ID, const std::string &fontName, const InstalledFont *font) {
    auto substitute = std::make_shared<DefineFont>(48, 6);
    substitute->setID(ID);
    substitute->setFontFlagsHasLayout(true);
    substitute->setFontFlagsShiftJIS(false);
    substitute->setFontFlagsSmallText(false);
    substitute->setFontFlagsANSI(false);
    substitute->setFontFlagsWideOffsets(true);
    substitute->setFontFlagsWideCodes(true);
    substitute->setFontFlagsItalic(false);
    substitute->setFontFlagsBold(false);
    substitute->setLanguageCode(1);
    substitute->setFontName(fontName);
    const int n = font ? std::max(font->numberOfGlyphs(), 0) : 0;
    substitute->setNumGlyphs(n);

    const int base = font && !font->hasUnicodeMap() ? baseGlyph(*font) : 0;
    std::vector<std::shared_ptr<ZezazShape>> shapes;
    std::vector<int> codes;
    std::vector<Rect> bounds;
    shapes.reserve(static_cast<size_t>(n));
    codes.reserve(static_cast<size_t>(n));
    bounds.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) {
        codes.push_back(i);
        auto shape = std::make_shared<ZezazShape>(false, false);
        Rect glyphBounds;
        if (auto glyph = glyphForCode(*font, base, i)) {
            auto segments = font->glyphSegments(*glyph);
            glyphBounds = InstalledFont::pathWithSegments(segments).bounds();
            RecordWriter writer;
            for (const auto &segment : segments)
                writer.add(segment);
            shape->setShapeRecords(writer.records);
        }
        shape->initBezierPaths();
        shapes.push_back(std::move(shape));
        bounds.push_back(glyphBounds);
    }
    substitute->setGlyphShapeTable(std::move(shapes));
    substitute->setCodeTable(codes);
    substitute->setFontBoundsTable(bounds);
    substitute->setFontAscent(0);
    substitute->setFontDescent(0);
    substitute->setFontLeading(0);
    return substitute;
}
