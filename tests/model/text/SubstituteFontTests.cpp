#include "model/text/DefineFont.h"
#include "model/text/SubstituteFont.h"
#include "platform/InstalledFonts.h"

#include <gtest/gtest.h>
#include <map>
#include <numeric>
#include <sstream>

namespace {

using K = GlyphSegment::Kind;

// The records as text: "M x,y" (with " F1" when it selects fill 1), "L dx,dy", "C cx,cy ax,ay", one a line.
std::string recordsText(const ZezazShape &shape) {
    std::ostringstream out;
    for (const auto &r : shape.shapeRecords()) {
        if (auto *m = dynamic_cast<const StyleChangeRecord *>(r.get())) {
            out << "M " << m->moveDeltaX() << "," << m->moveDeltaY();
            if (m->stateFillStyle1())
                out << " F" << m->fillStyle1();
        } else if (auto *l = dynamic_cast<const StraightEdgeRecord *>(r.get())) {
            out << "L " << l->deltaX() << "," << l->deltaY();
        } else if (auto *c = dynamic_cast<const CurvedEdgeRecord *>(r.get())) {
            out << "C " << c->controlDeltaX() << "," << c->controlDeltaY() << " " << c->anchorDeltaX() << ","
                << c->anchorDeltaY();
        }
        out << "\n";
    }
    return out.str();
}

TEST(SubstituteFont, DejaVuSansThroughItsCharacterMap) {
    auto installed = InstalledFonts::shared().fontNamed("DejaVu Sans");
    ASSERT_NE(installed, nullptr);
    auto font = defineFontWithID(12, "DejaVu Sans");
    const int n = installed->numberOfGlyphs();
    EXPECT_EQ(font->type(), 48);
    EXPECT_EQ(font->version(), 6);
    EXPECT_EQ(font->ID(), 12);
    EXPECT_EQ(font->fontName(), "DejaVu Sans");
    EXPECT_EQ(font->languageCode(), 1);
    EXPECT_TRUE(font->fontFlagsHasLayout() && font->fontFlagsWideOffsets() && font->fontFlagsWideCodes());
    EXPECT_FALSE(font->fontFlagsShiftJIS() || font->fontFlagsSmallText() || font->fontFlagsANSI() ||
                 font->fontFlagsItalic() || font->fontFlagsBold());
    EXPECT_EQ(font->numGlyphs(), n);
    std::vector<int> codes(static_cast<size_t>(n));
    std::iota(codes.begin(), codes.end(), 0);
    EXPECT_EQ(font->codeTable(), codes);
    EXPECT_EQ(font->fontAdvanceTable(), std::nullopt);
    EXPECT_EQ(font->kerningRecords(), std::nullopt);
    EXPECT_EQ(font->fontAscent() + font->fontDescent() + font->fontLeading(), 0);
    ASSERT_EQ(font->glyphShapeTable().size(), static_cast<size_t>(n));
    ASSERT_TRUE(font->fontBoundsTable());

    // "A" is glyph 36: both contours y down, every point truncated, no closing edge since each ends at its start.
    const ZezazShape &a = *font->glyphShapeTable()[65];
    EXPECT_EQ(recordsText(a), "M 350,-647 F1\nL -137,372\nL 274,0\nL -137,-372\n"
                              "M 293,-746\nL 114,0\nL 285,746\nL -105,0\nL -68,-191\nL -337,0\nL -68,191\nL -106,0\n"
                              "L 285,-746\n");
    EXPECT_EQ((*font->fontBoundsTable())[65], installed->outline(36).bounds());
    EXPECT_EQ((*font->fontBoundsTable())[65], Rect(8, 0, 684, 746.5f));
    EXPECT_TRUE(a.paths()) << "built";

    // "o" keeps its quadratic curves as they are.
    const ZezazShape &o = *font->glyphShapeTable()['o'];
    ASSERT_GT(o.shapeRecords().size(), 2u);
    auto *curve = dynamic_cast<const CurvedEdgeRecord *>(o.shapeRecords()[1].get());
    ASSERT_NE(curve, nullptr);
    // From (313.5, 495.5) through (239.5, 495.5) to (196.5, 437.5).
    EXPECT_TRUE(recordsText(o).starts_with("M 313,-495 F1\nC -74,0 -43,58\nC ")) << recordsText(o);

    // No glyph for the character, and the blank space: no records, empty bounds.
    for (int code : {0, 31, 32}) {
        EXPECT_TRUE(font->glyphShapeTable()[static_cast<size_t>(code)]->shapeRecords().empty()) << code;
        EXPECT_EQ((*font->fontBoundsTable())[static_cast<size_t>(code)], Rect()) << code;
    }
}

TEST(SubstituteFont, NoInstalledFontGivesNoGlyphs) {
    auto font = defineFontWithID(3, "No Such Font");
    EXPECT_EQ(font->ID(), 3);
    EXPECT_EQ(font->fontName(), "No Such Font");
    EXPECT_EQ(font->numGlyphs(), 0);
    EXPECT_TRUE(font->glyphShapeTable().empty());
    EXPECT_EQ(font->codeTable(), std::vector<int>{});
    EXPECT_EQ(font->fontBoundsTable(), std::vector<Rect>{});
}

// A font without a Unicode map: glyph 3 is blank, every other glyph g a small triangle at x = g, and glyph 36
// a cubic curve, a contour that stops short of its start and one that comes without a move.
class GlyphOrderFont : public InstalledFont {
public:
    GlyphOrderFont() : InstalledFont("Glyph Order") {}
    [[nodiscard]] int numberOfGlyphs() const override { return 70; }
    [[nodiscard]] bool hasUnicodeMap() const override { return false; }
    [[nodiscard]] std::optional<unsigned> glyphForCharacter(char32_t) const override { return std::nullopt; }
    [[nodiscard]] std::vector<GlyphSegment> glyphSegments(unsigned glyph) const override {
        if (glyph == 3 || glyph >= 70)
            return {};
        if (glyph == 36)
            return {{K::MoveTo, {{10.7f, 20.2f}}},
                    {K::CubicTo, {{12.7f, 24.2f}, {15, 24}, {16.9f, 20.2f}}},
                    {K::Close, {}},
                    {K::LineTo, {{0.5f, 0.5f}}},
                    {K::LineTo, {{3.9f, 0}}},
                    {K::Close, {}}};
        float x = static_cast<float>(glyph);
        return {{K::MoveTo, {{x, 0}}}, {K::LineTo, {{x, 10}}}, {K::LineTo, {{x + 5, 10}}}, {K::Close, {}}};
    }
};

TEST(SubstituteFont, WithoutUnicodeMapCodesFollowTheBlankGlyph) {
    GlyphOrderFont installed;
    auto font = defineFontWithID(1, "Glyph Order", &installed);
    ASSERT_EQ(font->glyphShapeTable().size(), 70u);
    const auto &shapes = font->glyphShapeTable();
    // Code 32 is glyph 3, so code c shows glyph c - 29; the codes before glyph 0 are empty.
    EXPECT_TRUE(shapes[28]->shapeRecords().empty());
    EXPECT_EQ(recordsText(*shapes[29]), "M 0,0 F1\nL 0,-10\nL 5,0\nL -5,10\n");
    EXPECT_TRUE(shapes[32]->shapeRecords().empty());
    EXPECT_EQ(recordsText(*shapes[69]), "M 40,0 F1\nL 0,-10\nL 5,0\nL -5,10\n");
    EXPECT_EQ((*font->fontBoundsTable())[69], Rect(40, 0, 5, 10));

    // Code 65 is glyph 36. The cubic becomes the quadratic through 1.5 times its first control's offset,
    // (13.7, 26.2); each close goes back to its contour's start; the line without a move starts at the pen.
    EXPECT_EQ(recordsText(*shapes[65]), "M 10,-20 F1\nC 3,-6 3,6\nL -6,0\nL -10,20\nL 3,0\nL 7,-20\n");
}

} // namespace
