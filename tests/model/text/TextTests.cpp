/*
 * Reads DefineText bodies, built by hand or taken from the define-text vectors, and compares the
 * text records that come out. textBody puts a fixed header in front of the record bytes, so a test
 * spells out only the two bit widths and its records, and tagFromBody turns the result into a tag.
 * The tests go from the fields a record's flags announce, through the bit-packed glyph entries, to
 * damaged bodies, which must raise RangeException, and end with the vectors.
 */
#include "model/shapes/ShapeTestSupport.h"
#include "support/TagVectors.h"

#include "model/text/DefineFont.h"
#include "model/text/DefineFontInfo.h"
#include "model/text/DefineText.h"
#include "platform/PlatformException.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using shapetest::Bits;

namespace {

// ID 4, an empty rectangle, the identity matrix, the two widths, then the records.
Bytes textBody(int glyphBits, int advanceBits, const Bytes &records) {
    // The rectangle (5 bits) and the matrix (7 bits) are built in Bits of their own so that each
    // fills a whole byte. The records therefore start at offset 6: two bytes of ID, one of
    // rectangle, one of matrix and two of widths.
    return Bits()
        .bytes({4, 0})
        .append(Bits().ub(5, 0).data())
        .append(Bits().ub(1, 0).ub(1, 0).ub(5, 0).data())
        .bytes({glyphBits, advanceBits})
        .append(records)
        .data();
}

} // namespace

TEST(Text, ReadsRecordsWithWhatEachSets) {
    // Each body is a flag byte, the fields it announces, a glyph count of 0 and the 0 that ends
    // the list. Numbers are little-endian: 0x2C 0x01 is 0x012C, a height of 300, and 0xF6 0xFF is
    // 0xFFF6, an offset of -10. Colour bytes are divided by 255, so 51 gives 0.2 and 102 gives
    // 0.4.
    struct Case {
        const char *name;
        int code;
        Bytes records;
        int fontID, height, x, y;
        std::optional<Color> colour;
        std::vector<GlyphEntry> glyphs;
    } cases[] = {
        {"font only", 11, {0x88, 7, 0, 0x2C, 0x01, 0, 0}, 7, 300, 0, 0, std::nullopt, {}},
        {"colour without alpha",
         11,
         {0x84, 255, 0, 51, 0, 0},
         0,
         0,
         0,
         0,
         Color::colorWithDeviceRed(1, 0, 0.2f, 1),
         {}},
        {"colour with alpha",
         33,
         {0x84, 255, 0, 51, 102, 0, 0},
         0,
         0,
         0,
         0,
         Color::colorWithDeviceRed(1, 0, 0.2f, 0.4f),
         {}},
        {"offsets", 11, {0x83, 0xF6, 0xFF, 0x14, 0x00, 0, 0}, 0, 0, -10, 20, std::nullopt, {}},
        {"record type bit clear", 11, {0x08, 7, 0, 0x2C, 0x01, 0, 0}, 7, 300, 0, 0, std::nullopt, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DefineText text = tagFromBody<DefineText>(c.code, textBody(5, 7, c.records));
        EXPECT_EQ(text.ID(), 4);
        EXPECT_EQ(text.minimumFileFormat(), c.code == 33 ? 3 : 1);
        ASSERT_EQ(text.textRecords().size(), 1u);
        const TextRecord &r = text.textRecords()[0];
        // The table uses font ID 0 for a record that sets no font, which is also what fontID()
        // answers then.
        EXPECT_EQ(r.styleFlagsHasFont(), c.fontID != 0);
        EXPECT_EQ(r.fontID(), c.fontID);
        EXPECT_EQ(r.textHeight(), c.height);
        EXPECT_EQ(r.xOffset(), c.x);
        EXPECT_EQ(r.yOffset(), c.y);
        EXPECT_EQ(r.textColor(), c.colour);
        EXPECT_TRUE(r.glyphEntries().empty());
    }
    // A flag byte of 0 ends the list, so a body that starts with it has no records.
    EXPECT_TRUE(tagFromBody<DefineText>(11, textBody(5, 7, {0})).textRecords().empty());
}

TEST(Text, GlyphEntriesArePackedBitsAndTheRecordEndsOnAByte) {
    // Three entries of 5 + 7 bits: 36 bits, the last half byte dropped before the next record.
    Bytes records = Bits()
                        .bytes({0x80, 3})
                        .ub(5, 1)
                        .ub(7, 126) // -2
                        .ub(5, 31)
                        .sb(7, 63)
                        .ub(5, 0)
                        .sb(7, -64)
                        .append({0x80, 1})
                        .ub(5, 2)
                        .ub(7, 1)
                        .append({0})
                        .data();
    // The first record's 36 bits take five bytes. If the reader did not skip the last four bits,
    // it would take the next record's 0x80 from the middle of a byte.
    DefineText text = tagFromBody<DefineText>(11, textBody(5, 7, records));
    ASSERT_EQ(text.textRecords().size(), 2u);
    std::vector<int> indices, advances;
    for (const TextRecord &r : text.textRecords())
        for (const GlyphEntry &g : r.glyphEntries()) {
            indices.push_back(static_cast<int>(g.glyphIndex()));
            advances.push_back(g.glyphAdvance());
            EXPECT_EQ(g.glyphBits(), 5);
            EXPECT_EQ(g.advanceBits(), 7);
        }
    // Indices are unsigned, so five set bits give 31. Advances are signed: 126 in 7 bits is 126 -
    // 128 = -2, and 63 and -64 are the ends of the 7-bit range.
    EXPECT_EQ(indices, (std::vector<int>{1, 31, 0, 2}));
    EXPECT_EQ(advances, (std::vector<int>{-2, 63, -64, 1}));

    // Widths of 0 read nothing; the widest fields read.
    DefineText zero = tagFromBody<DefineText>(11, textBody(0, 0, {0x80, 2, 0}));
    ASSERT_EQ(zero.textRecords().size(), 1u);
    // The count byte alone makes the entries here: two of them, equal to default ones, though no
    // bits follow.
    EXPECT_EQ(zero.textRecords()[0].glyphEntries(), std::vector<GlyphEntry>(2, GlyphEntry()));
    DefineText widest = tagFromBody<DefineText>(
        11, textBody(32, 31, Bits().bytes({0x80, 1}).ub(32, 0xFFFFFFFF).sb(31, -5).append({0}).data()));
    EXPECT_EQ(widest.textRecords()[0].glyphEntries()[0].glyphIndex(), 0xFFFFFFFFu);
    EXPECT_EQ(widest.textRecords()[0].glyphEntries()[0].glyphAdvance(), -5);
}

// The two width cases carry seven bytes after the glyph count, 56 bits, where their entries need
// 33 + 7 = 40 and 5 + 32 = 37, so it is the width that raises and not the end of the data. In the
// cut matrix, 0xFF announces a scale with 31-bit fields and leaves two bits for it.
TEST(Text, DamagedBodiesRaise) {
    struct Case {
        const char *name;
        Bytes body;
    } cases[] = {
        {"no terminating zero", textBody(5, 7, {0x80, 0})},
        {"record cut short", textBody(5, 7, {0x88, 7})},
        {"glyphs past the end", textBody(8, 8, {0x80, 3, 1, 2})},
        {"glyph field wider than 32 bits", textBody(33, 7, {0x80, 1, 0, 0, 0, 0, 0, 0, 0})},
        {"advance field of 32 bits", textBody(5, 32, {0x80, 1, 0, 0, 0, 0, 0, 0, 0})},
        {"matrix cut short", {4, 0, 0, 0xFF}},
    };
    for (const Case &c : cases)
        EXPECT_THROW(tagFromBody<DefineText>(11, c.body), RangeException) << c.name;
    // Wide fields in a text without glyphs are never read.
    EXPECT_NO_THROW(tagFromBody<DefineText>(11, textBody(40, 40, {0x80, 0, 0})));
}

TEST(TextCorpus, TextVectorsMatchTheirValues) {
    for (const auto &dir : tagvectors::vectorCases("define-text")) {
        SCOPED_TRACE(dir.filename().string());
        nlohmann::json value = tagvectors::vectorValue(dir);
        SWFRecord record = tagvectors::vectorRecord(dir);
        DefineText text(record.code, 10, record.body);
        EXPECT_EQ(text.ID(), value["id"]);
        EXPECT_EQ(text.bounds(), tagvectors::vectorBounds(value["bounds"]));
        const auto &m = value["matrix"];
        // The vectors keep the raw integers of the file: scales in 16.16 fixed point, where 65536
        // is 1, and translations in twips, 20 to a pixel.
        EXPECT_EQ(text.transform().transformStruct().m11, m["scale_x"].get<int>() / 65536.0f);
        EXPECT_EQ(text.transform().transformStruct().m22, m["scale_y"].get<int>() / 65536.0f);
        EXPECT_EQ(text.transform().transformStruct().tX, m["translate_x"].get<int>() / 20.0f);
        EXPECT_EQ(text.transform().transformStruct().tY, m["translate_y"].get<int>() / 20.0f);
        // Stops the test on a mismatch, since the loop below indexes both lists with the same i.
        ASSERT_EQ(text.textRecords().size(), value["records"].size());
        for (size_t i = 0; i < text.textRecords().size(); ++i) {
            const TextRecord &r = text.textRecords()[i];
            const auto &v = value["records"][i];
            // A field the record does not set is missing from the vector's JSON, and the reader
            // must then answer 0.
            EXPECT_EQ(r.fontID(), v.value("font_id", 0));
            EXPECT_EQ(r.textHeight(), v.value("font_size", 0));
            EXPECT_EQ(r.xOffset(), v.value("offset_x", 0));
            EXPECT_EQ(r.yOffset(), v.value("offset_y", 0));
            if (v.contains("color")) {
                ASSERT_TRUE(r.textColor());
                EXPECT_EQ(*r.textColor(), tagvectors::vectorColor(v["color"]));
            }
            ASSERT_EQ(r.glyphEntries().size(), v["entries"].size());
            for (size_t g = 0; g < r.glyphEntries().size(); ++g) {
                EXPECT_EQ(r.glyphEntries()[g].glyphIndex(), v["entries"][g]["index"].get<uint32_t>());
                EXPECT_EQ(r.glyphEntries()[g].glyphAdvance(), v["entries"][g]["advance"]);
            }
        }
    }
}
