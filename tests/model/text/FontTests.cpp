/*
 * Checks the reading of font tags (codes 10, 48 and 75), of font information tags (13 and 62) and
 * of kerning records, and how a font and its attached information share values. Most bodies are
 * built byte by byte, with font2Body computing the offset table and triangleGlyph or kEmptyGlyph
 * supplying the shapes. The tests parse them with tagFromBody and compare the getters, glyph
 * outlines or exceptions. The corpus tests at the end run the same readers over stored vectors and
 * compare them with JSON values.
 */
#include "model/shapes/ShapeTestSupport.h"
#include "support/TagVectors.h"

#include "model/text/DefineFont.h"
#include "model/text/DefineFontInfo.h"
#include "model/text/KerningRecord.h"
#include "platform/PlatformException.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using shapetest::Bits;

namespace {

// A glyph of one filled triangle, and an empty one (bit counts and the end record).
Bytes triangleGlyph() {
    // One fill bit and no line bits, then a style change that moves to (10, -20) and picks the
    // fill, then three straight edges. Their deltas (100, 0), (-50, 80) and (-50, -80) add up to
    // zero, so the path closes. An edge stores its bit count less two, hence 6 for 8-bit values.
    // Together with the end record this is 111 bits, or 14 bytes, the size that the offsets in the
    // tests build on.
    return Bits()
        .ub(4, 1)
        .ub(4, 0)
        .ub(1, 0)
        .ub(5, 0x05)
        .ub(5, 8)
        .sb(8, 10)
        .sb(8, -20)
        .ub(1, 1) // fill style 1
        .ub(1, 1)
        .ub(1, 1)
        .ub(4, 6)
        .ub(1, 1)
        .sb(8, 100)
        .sb(8, 0)
        .ub(1, 1)
        .ub(1, 1)
        .ub(4, 6)
        .ub(1, 1)
        .sb(8, -50)
        .sb(8, 80)
        .ub(1, 1)
        .ub(1, 1)
        .ub(4, 6)
        .ub(1, 1)
        .sb(8, -50)
        .sb(8, -80)
        .ub(1, 0)
        .ub(5, 0)
        .data();
}
// The first byte holds one fill bit and no line bits; the six zero bits after it are the end
// record.
const Bytes kEmptyGlyph = {0x10, 0x00};

// A font of code 48 with narrow offsets and codes: flags, language, name, glyphs, codes and what follows.
Bytes font2Body(uint8_t flags, uint8_t language, const Bytes &name, const std::vector<Bytes> &glyphs,
                const Bytes &codes, const Bytes &rest) {
    // Offsets are written with 16 bits, so flag 0x08, which announces 32-bit ones, must not be
    // passed. The codes and whatever follows them are appended as given and have to match the
    // flags.
    SWFMutableData out;
    out.writeUI16(3);
    out.writeUI8(flags);
    out.writeUI8(language);
    out.writeUI8(static_cast<int>(name.size()));
    out.appendBytes(name);
    out.writeUI16(static_cast<int>(glyphs.size()));
    // Offsets count from the start of the table, which has one entry for each glyph and one for
    // the codes. Two glyphs make a table of 6 bytes; with glyphs of 2 and 14 bytes the entries are
    // 6, 8 and 22.
    int offset = 2 * (static_cast<int>(glyphs.size()) + 1);
    for (const Bytes &g : glyphs) {
        out.writeUI16(offset);
        offset += static_cast<int>(g.size());
    }
    // The last entry is where the codes start, which is also where the last glyph ends.
    out.writeUI16(offset);
    for (const Bytes &g : glyphs)
        out.appendBytes(g);
    out.appendBytes(codes);
    out.appendBytes(rest);
    return out.takeData();
}

} // namespace

TEST(FontFirstKind, GlyphSizesComeFromTheOffsetsAndTheLastRunsToTheEnd) {
    // Code 10 stores no glyph count. The first offset is the size of the table, so 6 means three
    // 2-byte entries; the others are 8 and 8 + 14 = 22.
    Bytes triangle = triangleGlyph();
    Bytes body =
        concat({{1, 0, 6, 0, 8, 0, static_cast<uint8_t>(8 + triangle.size()), 0}, kEmptyGlyph, triangle, kEmptyGlyph});
    DefineFont font = tagFromBody<DefineFont>(10, body);
    EXPECT_EQ(font.ID(), 1);
    EXPECT_EQ(font.minimumFileFormat(), 1);
    EXPECT_EQ(font.numGlyphs(), 3);
    EXPECT_EQ(font.offsetTable(), (std::vector<uint32_t>{6, 8, static_cast<uint32_t>(8 + triangle.size())}));
    ASSERT_EQ(font.glyphShapeTable().size(), 3u);
    EXPECT_TRUE(font.glyphShapeTable()[0]->shapeRecords().empty());
    const ZezazShape &glyph = *font.glyphShapeTable()[1];
    // The style change and three edges; the end record is not counted.
    EXPECT_EQ(glyph.shapeRecords().size(), 4u);
    ASSERT_TRUE(glyph.paths());
    ASSERT_FALSE(glyph.paths()->empty());
    // Code 10 carries outlines alone. Name and codes stay absent until font information is
    // attached.
    EXPECT_FALSE(font.fontName());
    EXPECT_FALSE(font.codeTable());
    EXPECT_FALSE(font.fontAdvanceTable());

    // A bad offset or a broken glyph costs that glyph and not the font, so the count still follows
    // the first offset: 4 gives two glyphs even when the second lies past the end. A table that is
    // itself cut short raises, as with a first offset of 8, which promises four entries where two
    // are stored. A first offset of 1 leaves no room for an entry and gives no glyphs.
    struct Case {
        const char *name;
        Bytes body;
        std::optional<int> glyphs; // none: the font raises
    } cases[] = {
        {"first offset below 2", {1, 0, 1, 0}, 0},
        {"glyph past the end", {1, 0, 4, 0, 9, 0, 0x10, 0x00}, 2},
        {"offsets going back", {1, 0, 4, 0, 2, 0, 0x10, 0x00}, 2},
        {"offset table cut short", {1, 0, 8, 0, 8, 0}, std::nullopt},
        {"glyph without end record", {1, 0, 2, 0, 0x10}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.glyphs) {
            EXPECT_THROW(tagFromBody<DefineFont>(10, c.body), RangeException);
            continue;
        }
        DefineFont read = tagFromBody<DefineFont>(10, c.body);
        EXPECT_EQ(read.numGlyphs(), *c.glyphs);
        ASSERT_EQ(read.glyphShapeTable().size(), static_cast<size_t>(*c.glyphs));
        // The paths must be set even for a glyph that failed to read, so code that draws a glyph
        // finds an empty list.
        for (const auto &glyph : read.glyphShapeTable())
            EXPECT_TRUE(glyph->paths()) << "a glyph that does not read is an empty shape";
    }
}

// The outline of a glyph's first path, or "empty".
std::string outline(const ZezazShape &glyph) {
    // Unset paths and an empty path list give the same word, so this helper does not tell a failed
    // glyph from a blank one.
    return glyph.paths() && !glyph.paths()->empty() ? shapetest::pathText((*glyph.paths())[0].path()) : "empty";
}

TEST(FontGlyphs, EachGlyphRunsFromItsOffsetToTheNextLargerOne) {
    Bytes triangle = triangleGlyph();
    SWFData alone(triangle);
    // The same bytes read on their own, outside a font, give the outline that the glyphs below
    // have to match.
    const std::string reference = outline(ZezazShape(false, false, alone));
    // Used as the low byte of an offset with a zero high byte, so the sums below must stay under
    // 256; the largest is 8 + 14 = 22.
    const auto t = static_cast<uint8_t>(triangle.size());
    // Code 10: offsets from the offset table's start, the last glyph running to the end of the body.
    const struct {
        const char *name;
        Bytes body;
        std::vector<std::string> glyphs;
    } cases[] = {
        {"offsets out of order",
         concat({{1, 0, 6, 0, static_cast<uint8_t>(8 + t), 0, static_cast<uint8_t>(6 + t), 0},
                 triangle,
                 kEmptyGlyph,
                 triangle}),
         {reference, reference, "empty"}},
        {"a damaged glyph among good ones",
         concat({{1, 0, 6, 0, static_cast<uint8_t>(6 + t), 0, static_cast<uint8_t>(7 + t), 0},
                 triangle,
                 {0x10},
                 triangle}),
         {reference, "empty", reference}},
        {"a glyph past the end", concat({{1, 0, 4, 0, 0xff, 0}, triangle}), {reference, "empty"}},
    };
    // In the first case the offsets are 6, 22 and 20. Glyph 0 ends at 20, the next larger offset
    // and not the next entry; glyph 1 runs to the end of the body; glyph 2 takes the two bytes
    // from 20 to 22. In the second case one bad byte at 20 must not disturb the triangle that
    // starts at 21. In the third, the end of the body limits the first glyph, since the next
    // offset, 255, lies beyond it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DefineFont font = tagFromBody<DefineFont>(10, c.body);
        std::vector<std::string> glyphs;
        for (const auto &glyph : font.glyphShapeTable())
            glyphs.push_back(outline(*glyph));
        EXPECT_EQ(glyphs, c.glyphs);
    }

    // Code 48 with wide offsets and codes, the small-text flag, no layout and a one-byte empty name; the offsets out
    // of order, and the code table read where its offset says.
    SWFMutableData wide;
    wide.writeUI16(3);
    wide.writeUI8(0x20 | 0x08 | 0x04);
    wide.writeUI8(1);
    wide.writeUI8(1);
    wide.writeUI8(0);
    wide.writeUI16(2);
    // Three 4-byte entries make a table of 12 bytes. The first glyph is stored second, at 14, and
    // the second glyph first, at 12. The codes start at 12 + 2 + 14 = 28, which is also the limit
    // of the first glyph.
    wide.writeUI32(12 + 2);
    wide.writeUI32(12);
    wide.writeUI32(12 + 2 + t);
    wide.appendBytes(kEmptyGlyph);
    wide.appendBytes(triangle);
    wide.appendBytes(fromHex("41 00 42 00"));
    DefineFont font = tagFromBody<DefineFont>(48, wide.data());
    // A name of one byte that is just a terminator is an empty name, not an absent one.
    EXPECT_EQ(font.fontName(), "");
    EXPECT_TRUE(font.fontFlagsSmallText());
    EXPECT_FALSE(font.fontFlagsHasLayout());
    ASSERT_EQ(font.glyphShapeTable().size(), 2u);
    EXPECT_EQ(outline(*font.glyphShapeTable()[0]), reference);
    EXPECT_EQ(outline(*font.glyphShapeTable()[1]), "empty");
    EXPECT_EQ(font.codeTable(), (std::vector<int>{'A', 'B'}));
}

TEST(FontSecondKind, ReadsNameCodesAndLayout) {
    // The layout block runs in this order: three metrics, one advance and one rectangle for each
    // glyph, then the kerning count and records. The rectangle's edges 20, 40, -20 and 0 are
    // twentieths of a pixel, giving x from 1 to 2 and y from -1 to 0, hence Rect(1, -1, 1, 1)
    // below. The codes are narrow, so a kerning record takes four bytes.
    Bytes layout = Bits()
                       .bytes({0x00, 0x04, 0x2C, 0x01, 0xF6, 0xFF}) // ascent 1024, descent 300, leading -10
                       .bytes({0x10, 0x00, 0xF0, 0xFF})             // advances 16, -16
                       .append(Bits().ub(5, 0).data())              // empty rectangle
                       .append(Bits().ub(5, 8).sb(8, 20).sb(8, 40).sb(8, -20).sb(8, 0).data())
                       .bytes({1, 0, 0x41, 0x56, 0xFD, 0xFF})
                       .data();
    // Flag 0x80 announces the layout and 0x02 means italic. The layout holds values for exactly
    // two glyphs, so the glyph list and the layout have to be changed together.
    DefineFont font = tagFromBody<DefineFont>(
        48, font2Body(0x80 | 0x02, 1, {'A', 'r', 0}, {kEmptyGlyph, triangleGlyph()}, {'a', 'b'}, layout));
    // The minimum format depends on the tag code: 3 for code 48 and 8 for code 75.
    EXPECT_EQ(font.minimumFileFormat(), 3);
    EXPECT_TRUE(font.fontFlagsHasLayout());
    EXPECT_TRUE(font.fontFlagsItalic());
    EXPECT_EQ(font.languageCode(), 1);
    EXPECT_EQ(font.fontName(), "Ar");
    EXPECT_EQ(font.numGlyphs(), 2);
    EXPECT_EQ(font.glyphShapeTable().size(), 2u);
    EXPECT_EQ(font.codeTable(), (std::vector<int>{'a', 'b'}));
    EXPECT_EQ(font.fontAscent(), 1024);
    EXPECT_EQ(font.fontDescent(), 300);
    EXPECT_EQ(font.fontLeading(), -10);
    EXPECT_EQ(font.fontAdvanceTable(), (std::vector<int>{16, -16}));
    EXPECT_EQ(font.fontBoundsTable(), (std::vector<Rect>{Rect(), Rect(1, -1, 1, 1)}));
    ASSERT_TRUE(font.kerningRecords());
    ASSERT_EQ(font.kerningRecords()->size(), 1u);
    EXPECT_EQ(font.kerningRecords()->front().fontKerningCode1(), 0x41);
    EXPECT_EQ(font.kerningRecords()->front().fontKerningAdjustment(), -3);

    // No glyphs, with layout: the code-table offset, layout values, empty tables and a kerning count of 0.
    DefineFont none = tagFromBody<DefineFont>(75, font2Body(0x80, 0, {}, {}, {}, {0, 1, 0, 2, 0, 3, 0, 0}));
    EXPECT_EQ(none.minimumFileFormat(), 8);
    EXPECT_EQ(none.fontAscent(), 256);
    EXPECT_EQ(none.fontLeading(), 768);
    // With a layout but no glyphs, the advance table is present and empty. Without a layout, as in
    // the next font, it is absent. A kerning count of 0 leaves the records absent.
    EXPECT_EQ(none.fontAdvanceTable(), std::vector<int>());
    EXPECT_FALSE(none.kerningRecords());

    DefineFont noLayout = tagFromBody<DefineFont>(48, font2Body(0x00, 0, {'x'}, {kEmptyGlyph}, {'x'}, {}));
    EXPECT_FALSE(noLayout.fontAdvanceTable());
    EXPECT_FALSE(noLayout.fontBoundsTable());
    EXPECT_FALSE(noLayout.kerningRecords());
    EXPECT_EQ(noLayout.fontAscent(), 0);

    // Wide offsets and codes.
    Bytes wide = {3, 0, 0x0C, 0, 0, 1, 0, 8, 0, 0, 0, 10, 0, 0, 0, 0x10, 0x00, 0x34, 0x12};
    // Two 4-byte offsets put the glyph at 8 and the codes at 10. The code 34 12 is little-endian,
    // 0x1234.
    DefineFont wideFont = tagFromBody<DefineFont>(48, wide);
    EXPECT_EQ(wideFont.codeTable(), (std::vector<int>{0x1234}));
    EXPECT_EQ(wideFont.glyphShapeTable().size(), 1u);

    // The layout breaks off in the middle of its second value, and that raises; a truncated layout
    // is not filled with zeros.
    EXPECT_THROW(tagFromBody<DefineFont>(48, font2Body(0x80, 0, {}, {kEmptyGlyph}, {'x'}, {0, 1, 0})), RangeException);

    // A device font that ends after its glyph count.
    DefineFont device = tagFromBody<DefineFont>(75, {3, 0, 0x04, 1, 6, '_', 's', 'a', 'n', 's', 0, 0, 0});
    // The stored length of 6 includes the terminator. There is no offset table at all after the
    // zero glyph count, and that must not raise.
    EXPECT_EQ(device.fontName(), "_sans");
    EXPECT_EQ(device.numGlyphs(), 0);
    EXPECT_EQ(device.codeTable(), std::vector<int>());

    // Glyphs sharing an offset take no bytes and are empty.
    Bytes shared = {3, 0, 0, 0, 0, 3, 0, 8, 0, 8, 0, 8, 0, 10, 0, 0x10, 0x00, 'a', 'b', 'c'};
    DefineFont sharing = tagFromBody<DefineFont>(48, shared);
    ASSERT_EQ(sharing.glyphShapeTable().size(), 3u);
    for (const auto &glyph : sharing.glyphShapeTable()) {
        EXPECT_TRUE(glyph->shapeRecords().empty());
        EXPECT_TRUE(glyph->paths());
    }
    // Shared offsets must not move the codes: they are found through the last table entry, 10,
    // just after the two glyph bytes.
    EXPECT_EQ(sharing.codeTable(), (std::vector<int>{'a', 'b', 'c'}));
}

TEST(FontSecondKind, NameEncodingFollowsLanguageThenShiftJIS) {
    // With language 1 the name is read as UTF-8, although flag 0x40 asks for Shift-JIS. With
    // language 0 the flag decides, and without it a byte above 0x7F leaves the font with no name
    // instead of a guessed one.
    struct Case {
        uint8_t flags, language;
        Bytes name;
        std::optional<std::string> decoded;
    } cases[] = {
        {0x40, 1, {'c', 0xC3, 0xA9}, "c\xC3\xA9"},  // language wins over Shift-JIS
        {0x40, 0, {0x83, 0x41}, "\xE3\x82\xA2"},    // Shift-JIS katakana A
        {0x00, 0, {'c', 0xE9}, std::nullopt},       // not ASCII
        {0x00, 0, {'A', 'l', 'b', 'a', 0}, "Alba"}, // a stored terminator is no part of the name
    };
    for (const Case &c : cases) {
        DefineFont font = tagFromBody<DefineFont>(48, font2Body(c.flags, c.language, c.name, {}, {}, {}));
        EXPECT_EQ(font.fontName(), c.decoded);
    }
}

// The code table has no stored length, so the entry count is the bytes left divided by the code
// width. Five bytes give five narrow codes or two wide ones, with the odd byte unused. Code 62 has
// wide codes even when flag 0x01 is clear.
TEST(FontInfo, CodeTableLengthComesFromTheBody) {
    struct Case {
        int code;
        uint8_t flags;
        size_t entries;
    } cases[] = {{62, 0x00, 2}, {62, 0x01, 2}, {13, 0x00, 5}, {13, 0x01, 2}};
    for (const Case &c : cases) {
        Bytes body = {9, 0, 2, 'F', 'n', c.flags};
        // Code 62 has a language byte after the flags. Without it here, the first code byte would
        // be taken as the language.
        if (c.code == 62)
            body.push_back(1);
        body.insert(body.end(), {1, 2, 3, 4, 5});
        DefineFontInfo info = tagFromBody<DefineFontInfo>(c.code, body);
        ASSERT_TRUE(info.codeTable());
        EXPECT_EQ(info.codeTable()->size(), c.entries) << c.code;
        EXPECT_EQ(info.fontID(), 9);
        EXPECT_EQ(info.fontName(), "Fn");
        EXPECT_EQ(info.minimumFileFormat(), c.code == 62 ? 6 : 1);
    }
    // 0x3E sets the five bits above the lowest, which is the one for wide codes. The bits are
    // placed differently from those of code 48, where Shift-JIS is 0x40, so flag bytes cannot be
    // copied between the two tags. Code 13 stores no language, hence 0.
    DefineFontInfo flags = tagFromBody<DefineFontInfo>(13, {9, 0, 0, 0x3E});
    EXPECT_TRUE(flags.fontFlagsSmallText() && flags.fontFlagsShiftJIS() && flags.fontFlagsANSI() &&
                flags.fontFlagsItalic() && flags.fontFlagsBold());
    EXPECT_FALSE(flags.fontFlagsWideCodes());
    EXPECT_EQ(flags.languageCode(), 0);
}

TEST(FontInfo, AttachedInfoAnswersTheForwardedValues) {
    Bytes triangle = triangleGlyph();
    DefineFont font = tagFromBody<DefineFont>(
        10, concat({{9, 0, 4, 0, static_cast<uint8_t>(4 + kEmptyGlyph.size()), 0}, kEmptyGlyph, triangle}));
    // The flags 0x2A are small text, ANSI and bold. The table holds three codes for a font with
    // two glyphs, so the two lengths can be told apart below.
    auto info = std::make_shared<DefineFontInfo>(
        tagFromBody<DefineFontInfo>(62, {9, 0, 2, 'F', 'n', 0x2A, 2, 'a', 0, 'b', 0, 'c', 0}));
    font.setDefineFontInfo(info);
    EXPECT_EQ(font.fontName(), "Fn");
    EXPECT_EQ(font.languageCode(), 2);
    EXPECT_TRUE(font.fontFlagsANSI());
    EXPECT_TRUE(font.fontFlagsBold());
    EXPECT_TRUE(font.fontFlagsSmallText());
    EXPECT_FALSE(font.fontFlagsItalic());
    // The attached table is returned whole and is not cut to the two glyphs.
    EXPECT_EQ(font.codeTable(), (std::vector<int>{'a', 'b', 'c'}));
    EXPECT_EQ(font.numGlyphs(), 2);
    EXPECT_FALSE(font.fontFlagsHasLayout());
    // The info's table is longer or shorter than the glyph list: lookups past it get none.
    EXPECT_EQ(font.codeForGlyph(2), 'c');
    EXPECT_EQ(font.codeForGlyph(3), std::nullopt);
    EXPECT_EQ(font.codeForGlyph(-1), std::nullopt);

    // While information is attached, these setters write to it, and the change shows through the
    // shared pointer.
    font.setFontFlagsItalic(true);
    EXPECT_TRUE(info->fontFlagsItalic());
    font.setFontName("Other");
    EXPECT_EQ(info->fontName(), "Other");
    // The code table is an exception: the setter stores it in the font, where the attached table
    // hides it until the information is removed.
    font.setCodeTable({'x', 'y'});
    EXPECT_EQ(font.codeTable(), (std::vector<int>{'a', 'b', 'c'}));
    font.setDefineFontInfo(nullptr);
    EXPECT_EQ(font.codeTable(), (std::vector<int>{'x', 'y'}));
    // The name "Other" went to the information, so the font has none of its own after the two are
    // separated.
    EXPECT_FALSE(font.fontName());
}

TEST(FontInfo, ForwardingSettersWithoutInfoChangeOnlyTheirOwnField) {
    // The getters reduce a value to a number that is 0 on a new font, so one comparison covers
    // flags, language and name.
    struct Accessor {
        const char *name;
        std::function<int(const DefineFont &)> get;
        std::function<void(DefineFont &)> set;
    };
    const std::vector<Accessor> accessors = {
        {"ShiftJIS", [](const DefineFont &f) { return int(f.fontFlagsShiftJIS()); },
         [](DefineFont &f) { f.setFontFlagsShiftJIS(true); }},
        {"SmallText", [](const DefineFont &f) { return int(f.fontFlagsSmallText()); },
         [](DefineFont &f) { f.setFontFlagsSmallText(true); }},
        {"ANSI", [](const DefineFont &f) { return int(f.fontFlagsANSI()); },
         [](DefineFont &f) { f.setFontFlagsANSI(true); }},
        {"WideCodes", [](const DefineFont &f) { return int(f.fontFlagsWideCodes()); },
         [](DefineFont &f) { f.setFontFlagsWideCodes(true); }},
        {"Italic", [](const DefineFont &f) { return int(f.fontFlagsItalic()); },
         [](DefineFont &f) { f.setFontFlagsItalic(true); }},
        {"Bold", [](const DefineFont &f) { return int(f.fontFlagsBold()); },
         [](DefineFont &f) { f.setFontFlagsBold(true); }},
        {"language", [](const DefineFont &f) { return f.languageCode(); }, [](DefineFont &f) { f.setLanguageCode(4); }},
        {"name", [](const DefineFont &f) { return int(f.fontName().has_value()); },
         [](DefineFont &f) { f.setFontName("N"); }},
        {"HasLayout", [](const DefineFont &f) { return int(f.fontFlagsHasLayout()); },
         [](DefineFont &f) { f.setFontFlagsHasLayout(true); }},
        {"WideOffsets", [](const DefineFont &f) { return int(f.fontFlagsWideOffsets()); },
         [](DefineFont &f) { f.setFontFlagsWideOffsets(true); }},
    };
    // A new font for each setter keeps earlier changes out of the result. Both loops refer to
    // elements of the same vector, so comparing addresses tells whether the getter belongs to the
    // setter just called; the others must still read 0.
    for (const Accessor &changed : accessors) {
        DefineFont font(48, 6);
        changed.set(font);
        for (const Accessor &other : accessors)
            EXPECT_EQ(other.get(font) != 0, &other == &changed) << changed.name << " changed " << other.name;
    }

    DefineFont built(48, 6);
    // The glyph count is set first, and the tables come out at that length: the third code is
    // dropped, and the missing second rectangle is filled in as an empty one.
    built.setNumGlyphs(2);
    built.setCodeTable({'a', 'b', 'c'});
    built.setFontBoundsTable({Rect(0, 0, 1, 1)});
    EXPECT_EQ(built.codeTable(), (std::vector<int>{'a', 'b'}));
    EXPECT_EQ(built.fontBoundsTable(), (std::vector<Rect>{Rect(0, 0, 1, 1), Rect()}));
}

TEST(FontInfo, EncodingNames) {
    // The language is looked at first, then Shift-JIS, then ANSI. Language 2 with both flags set
    // is "Japanese", while 0 with both is "ShiftJIS". Language 9 has no name, and the flags do not
    // step in for it, so the result is empty.
    struct Case {
        int language;
        bool shiftJIS, ansi;
        std::string name;
    } cases[] = {{1, false, false, "Latin"},
                 {2, true, true, "Japanese"},
                 {3, false, false, "Korean"},
                 {4, false, false, "SimplifiedChinese"},
                 {5, false, false, "TraditionalChinese"},
                 {0, true, true, "ShiftJIS"},
                 {0, false, true, "ANSI"},
                 {0, false, false, ""},
                 {9, true, true, ""}};
    for (const Case &c : cases) {
        DefineFont font(48, 6);
        font.setLanguageCode(c.language);
        font.setFontFlagsShiftJIS(c.shiftJIS);
        font.setFontFlagsANSI(c.ansi);
        EXPECT_EQ(font.encoding(), c.name) << c.language;
    }
}

TEST(FontKerning, WritesWhatItReads) {
    struct Case {
        bool wide;
        Bytes bytes;
    } cases[] = {{false, {0x41, 0x56, 0xFD, 0xFF}}, {true, {0x41, 0x00, 0x56, 0x00, 0xFD, 0xFF}}};
    for (const Case &c : cases) {
        SWFData data(c.bytes);
        // The bytes do not tell how wide the codes are, so the reader has to be told: four bytes
        // for narrow codes and six for wide ones. The record keeps the width, as
        // dataRepresentation() takes no argument and must repeat the input.
        KerningRecord record(data, c.wide);
        EXPECT_EQ(record.fontKerningCode1(), 0x41);
        EXPECT_EQ(record.fontKerningCode2(), 0x56);
        EXPECT_EQ(record.fontKerningAdjustment(), -3);
        EXPECT_EQ(record.dataRepresentation(), c.bytes);
    }
}

namespace {

using tagvectors::vectorCases;
using tagvectors::vectorRecord;
using tagvectors::vectorValue;

// The reference lists zero-length straight edges, which the shape reader drops.
size_t nonZeroRecords(const nlohmann::json &records) {
    // An edge with a control_delta is a curve and is counted even when its end point does not
    // move. The type is tested first because other records need not have a delta, and looking up a
    // missing key in a const JSON object is undefined.
    size_t n = 0;
    for (const auto &r : records)
        if (!(r["type"] == "Edge" && !r.contains("control_delta") && r["delta"]["x"] == 0 && r["delta"]["y"] == 0))
            ++n;
    return n;
}

// The style flags both font tags carry.
template <class Font> void expectStyle(const Font &font, const nlohmann::json &value) {
    // A template, so that it accepts DefineFont and DefineFontInfo alike; it needs nothing but the
    // same getter names in both.
    EXPECT_EQ(font.fontFlagsBold(), value["is_bold"]);
    EXPECT_EQ(font.fontFlagsItalic(), value["is_italic"]);
    EXPECT_EQ(font.fontFlagsANSI(), value["is_ansi"]);
    EXPECT_EQ(font.fontFlagsSmallText(), value["is_small"]);
    EXPECT_EQ(font.fontFlagsShiftJIS(), value["is_shift_jis"]);
}

// The encoding the font's language gives, by the reference's name of the language; "Auto" is no language.
void expectLanguage(const DefineFont &font, const nlohmann::json &value) {
    // encoding() cannot be used for "Auto": with language 0 it falls back on the Shift-JIS and
    // ANSI flags and may return their name.
    if (value["language"] == "Auto")
        EXPECT_EQ(font.languageCode(), 0);
    else
        EXPECT_EQ(font.encoding(), value["language"]);
}

} // namespace

TEST(FontCorpus, FontVectorsMatchTheirValues) {
    for (const auto &dir : vectorCases("define-font")) {
        SCOPED_TRACE(dir.filename().string());
        nlohmann::json value = vectorValue(dir);
        SWFRecord record = vectorRecord(dir);
        DefineFont font(record.code, 10, record.body);
        EXPECT_EQ(font.ID(), value["id"]);
        EXPECT_EQ(font.fontName(), value["font_name"].get<std::string>());
        expectStyle(font, value);
        expectLanguage(font, value);
        // A vector without a glyph list is expected to give a font with no glyphs, not to be
        // skipped.
        size_t glyphs = value.contains("glyphs") ? value["glyphs"].size() : 0;
        EXPECT_EQ(font.numGlyphs(), static_cast<int>(glyphs));
        // Fatal, because the loop below indexes the table up to the expected count.
        ASSERT_EQ(font.glyphShapeTable().size(), glyphs);
        for (size_t i = 0; i < glyphs; ++i) {
            // The lengths are compared after the zero-length edges are taken out of the expected
            // list; otherwise a correct reading would look too short.
            size_t records = nonZeroRecords(value["glyphs"][i]["records"]);
            EXPECT_EQ(font.glyphShapeTable()[i]->shapeRecords().size(), records) << "glyph " << i;
            EXPECT_TRUE(font.glyphShapeTable()[i]->paths()) << "glyph " << i;
        }
        if (value.contains("code_units")) {
            EXPECT_EQ(font.codeTable(), value["code_units"].get<std::vector<int>>());
        }
    }
}

TEST(FontCorpus, InfoAndGlyphFontVectorsMatchTheirValues) {
    for (const auto &dir : vectorCases("define-font-info")) {
        SCOPED_TRACE(dir.filename().string());
        nlohmann::json value = vectorValue(dir);
        SWFRecord record = vectorRecord(dir);
        auto info = std::make_shared<DefineFontInfo>(record.code, 10, record.body);
        EXPECT_EQ(info->fontID(), value["font_id"]);
        EXPECT_EQ(info->fontName(), value["font_name"].get<std::string>());
        expectStyle(*info, value);
        EXPECT_EQ(info->codeTable(), value["code_units"].get<std::vector<int>>());
        // A font answers with the language of the information attached to it.
        DefineFont font(48, 6);
        font.setDefineFontInfo(info);
        expectLanguage(font, value);
    }
    for (const auto &dir : vectorCases("define-glyph-font")) {
        SCOPED_TRACE(dir.filename().string());
        nlohmann::json value = vectorValue(dir);
        SWFRecord record = vectorRecord(dir);
        // These glyph fonts carry no name, codes or style to compare, so the ID and the record
        // count of each glyph are checked.
        DefineFont font(record.code, 10, record.body);
        EXPECT_EQ(font.ID(), value["id"]);
        ASSERT_EQ(font.glyphShapeTable().size(), value["glyphs"].size());
        for (size_t i = 0; i < value["glyphs"].size(); ++i)
            EXPECT_EQ(font.glyphShapeTable()[i]->shapeRecords().size(), nonZeroRecords(value["glyphs"][i]["records"]))
                << i;
    }
}
