/*
 * Checks the shared font list and one known font against the fonts installed on the system. Names
 * come from fontNames, fontNamed opens a font by name, and the opened font maps characters to
 * glyphs and yields outlines both as raw segments and as a BezierPath. The expected glyph indexes
 * and coordinates belong to DejaVu Sans, so another font would need other numbers.
 */
#include "platform/InstalledFonts.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>

// DejaVu Sans comes with the build's packages; its 2048-unit outlines come out halved at 1024 units.
namespace {

using K = GlyphSegment::Kind;

// std::tolower is undefined for negative values other than EOF, which plain char can give for
// non-ASCII bytes, hence the cast.
std::string lower(std::string s) {
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

TEST(InstalledFonts, NamesSortedCaseInsensitivelyEachOnce) {
    auto names = InstalledFonts::shared().fontNames();
    ASSERT_FALSE(names.empty());
    for (size_t i = 1; i < names.size(); i++) {
        // Names that differ in case alone may tie here, so the order allows equality and exact
        // repeats are ruled out separately.
        EXPECT_LE(lower(names[i - 1]), lower(names[i])) << names[i - 1] << " | " << names[i];
        EXPECT_NE(names[i - 1], names[i]);
    }
    EXPECT_NE(std::find(names.begin(), names.end(), "DejaVu Sans"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "DejaVu Sans Bold"), names.end());

    std::string user = InstalledFonts::shared().userFontName();
    EXPECT_NE(std::find(names.begin(), names.end(), user), names.end()) << user;
    auto font = InstalledFonts::shared().fontNamed(user);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->name(), user);
}

TEST(InstalledFonts, FontsByNameOrFamilyOpenedOnce) {
    auto &fonts = InstalledFonts::shared();
    auto sans = fonts.fontNamed("DejaVu Sans");
    ASSERT_NE(sans, nullptr);
    // A second lookup must return the same object, not an equal one.
    EXPECT_EQ(fonts.fontNamed("DejaVu Sans"), sans);
    EXPECT_EQ(fonts.fontNamed("dejavu sans"), sans) << "the family's regular face";
    EXPECT_EQ(fonts.fontNamed("DejaVu Sans Bold")->name(), "DejaVu Sans Bold");
    for (const char *missing : {"", "No Such Font", "sans-serif"})
        EXPECT_EQ(fonts.fontNamed(missing), nullptr) << missing;
}

TEST(InstalledFont, CharacterMapAndStraightOutline) {
    auto font = InstalledFonts::shared().fontNamed("DejaVu Sans");
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->hasUnicodeMap());
    EXPECT_GT(font->numberOfGlyphs(), 3000);
    EXPECT_EQ(font->glyphForCharacter(U' '), 3u);
    EXPECT_EQ(font->glyphForCharacter(U'A'), 36u);
    // An unmapped character gives an empty optional rather than glyph 0.
    EXPECT_EQ(font->glyphForCharacter(U'\U0010FFFD'), std::nullopt);

    // "A": the counter, then the outer contour, each back at its start before the close.
    std::vector<GlyphSegment> a = {
        {K::MoveTo, {{350, 647}}},
        {K::LineTo, {{213, 275.5f}}},
        {K::LineTo, {{487.5f, 275.5f}}},
        {K::LineTo, {{350, 647}}},
        {K::Close, {}},
        {K::MoveTo, {{293, 746.5f}}},
        {K::LineTo, {{407.5f, 746.5f}}},
        {K::LineTo, {{692, 0}}},
        {K::LineTo, {{587, 0}}},
        {K::LineTo, {{519, 191.5f}}},
        {K::LineTo, {{182.5f, 191.5f}}},
        {K::LineTo, {{114.5f, 0}}},
        {K::LineTo, {{8, 0}}},
        {K::LineTo, {{293, 746.5f}}},
        {K::Close, {}},
    };
    ASSERT_EQ(font->glyphSegments(36), a);
    BezierPath path = font->outline(36);
    EXPECT_EQ(path.elementCount(), a.size());
    // x runs from 8 to 692, hence the width of 684.
    EXPECT_EQ(path.bounds(), Rect(8, 0, 684, 746.5f));
    EXPECT_EQ(path.windingRule(), WindingRule::NonZero);

    // Glyph 3 is the space, which exists without an outline; the other two indexes lie past the
    // last glyph and give the same empty result instead of an error.
    for (unsigned blank : {3u, static_cast<unsigned>(font->numberOfGlyphs()), 0xFFFFFFFFu}) {
        EXPECT_TRUE(font->glyphSegments(blank).empty()) << blank;
        EXPECT_TRUE(font->outline(blank).isEmpty()) << blank;
    }
}

TEST(InstalledFont, QuadraticCurvesKeptAndRaisedExactlyInThePath) {
    auto font = InstalledFonts::shared().fontNamed("DejaVu Sans");
    ASSERT_NE(font, nullptr);
    auto o = font->glyphForCharacter(U'o');
    ASSERT_TRUE(o);
    auto segments = font->glyphSegments(*o);
    ASSERT_FALSE(segments.empty());
    EXPECT_EQ(segments.front().kind, K::MoveTo);
    EXPECT_EQ(segments.back().kind, K::Close);
    EXPECT_TRUE(std::all_of(segments.begin(), segments.end(), [](const GlyphSegment &s) {
        return s.kind == K::MoveTo || s.kind == K::QuadTo || s.kind == K::Close;
    }));
    // The first curve of the counter: from (313.5, 495.5) through the control (239.5, 495.5).
    EXPECT_EQ(segments[1], (GlyphSegment{K::QuadTo, {{239.5f, 495.5f}, {196.5f, 437.5f}}}));
    BezierPath path = font->outline(*o);
    const auto &curve = path.elementAtIndex(1);
    ASSERT_EQ(curve.type, BezierPath::ElementType::CurveTo);
    // A quadratic becomes a cubic by placing both controls two thirds of the way from an end point
    // to the quadratic control: 313.5 - 74 * 2 / 3 is about 264.17, and 196.5 + 43 * 2 / 3 about
    // 225.17.
    EXPECT_FLOAT_EQ(curve.points[0].x, 313.5f + (239.5f - 313.5f) * 2 / 3);
    EXPECT_FLOAT_EQ(curve.points[1].x, 196.5f + (239.5f - 196.5f) * 2 / 3);
    EXPECT_FLOAT_EQ(curve.points[1].y, 437.5f + (495.5f - 437.5f) * 2 / 3);
    Rect b = path.bounds();
    EXPECT_FLOAT_EQ(b.minX(), 56.5f);
    EXPECT_FLOAT_EQ(b.minY(), -14.5f);
    EXPECT_FLOAT_EQ(b.maxX(), 570.5f);
    EXPECT_FLOAT_EQ(b.maxY(), 573.5f);
}

} // namespace
