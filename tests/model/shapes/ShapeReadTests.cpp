/*
 * Writes shape bodies bit by bit, reads them through the shape or its tag, and checks the records,
 * styles and paths that result. Fields must be written in the exact order and width the reader
 * expects, because a wrong bit count shifts everything after it. The bodies meant to read whole
 * finish with an end record, and several tests check that no bytes remain. A few tests build
 * shapes from objects instead, to check list ownership and the bitmaps a shape refers to.
 */
#include "ShapeTestSupport.h"

#include "model/shapes/DefineShape.h"
#include "platform/PlatformException.h"

#include <functional>
#include <gtest/gtest.h>
#include <tuple>

using namespace shapetest;

namespace {

// A zero type bit with five zero flags is a style change that changes nothing, which marks the end
// of the records. The same writer is returned so that data() can follow directly.
Bits &endRecord(Bits &b) {
    return b.ub(1, 0).ub(5, 0);
}

std::vector<std::string> recordTexts(const ZezazShape &shape) {
    std::vector<std::string> out;
    for (const auto &r : shape.shapeRecords())
        out.push_back(r->description());
    return out;
}

} // namespace

TEST(ShapeRead, StyleCountsEscapeWhateverTheTag) {
    struct Case {
        int code;
        // A first byte of 0xFF announces a 16-bit count, low byte first, so FF 02 00 is 2 just as
        // a plain 02 is.
        Bytes counts; // the fill count; the fills follow
        size_t fills;
    } cases[] = {{2, {0xFF, 0x02, 0x00}, 2}, {2, {0x00}, 0}, {32, {0x02}, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        bool alpha = c.code == 32;
        Bits body;
        body.bytes({0x01, 0x00, 0x00}).append(c.counts); // ID and an empty rectangle
        // Tag 32 stores a fourth colour byte for alpha, here 4, while tag 2 stores three and its
        // colours come out opaque.
        for (size_t i = 0; i < c.fills; i++)
            alpha ? body.bytes({0x00, 1, 2, 3, 4}) : body.bytes({0x00, 1, 2, 3});
        body.bytes({0x00});
        body.ub(4, 0).ub(4, 0);
        Bytes bytes = endRecord(body).data();
        SWFData data{ByteView(bytes)};
        DefineShape tag(c.code, 10, data);
        EXPECT_EQ(tag.shape()->fillStyles()->size(), c.fills);
        // A count read with the wrong width would leave bytes over or run past the end.
        EXPECT_EQ(data.remaining(), 0u);
        EXPECT_EQ(tag.minimumFileFormat(), alpha ? 3 : 1);
        if (c.fills > 0) {
            EXPECT_EQ((*tag.shape()->fillStyles())[0]->color()->alpha, alpha ? 4 / 255.0f : 1.0f);
        }
    }
}

TEST(ShapeRead, EdgeRecords) {
    // Each edge starts with two type bits, 3 for straight and 2 for curved, then a four-bit size
    // that is two less than the width of the deltas: a size of 2 goes with sb(4, 5). A straight
    // edge then has a 1 bit for a general line, or 0 and one more bit that tells horizontal from
    // vertical. In two signed bits the value 3 is -1.
    struct Case {
        const char *name;
        std::function<void(Bits &)> edge;
        std::vector<std::string> records;
    } cases[] = {
        {"horizontal of length 0 is dropped", [](Bits &b) { b.ub(2, 3).ub(4, 1).ub(2, 0).sb(3, 0); }, {}},
        {"horizontal",
         [](Bits &b) { b.ub(2, 3).ub(4, 2).ub(2, 0).sb(4, 5); },
         {"StraightEdgeRecord 5, 0 (0.250000, 0.000000)"}},
        {"vertical",
         [](Bits &b) { b.ub(2, 3).ub(4, 1).ub(2, 1).sb(3, -3); },
         {"StraightEdgeRecord 0, -3 (0.000000, -0.150000)"}},
        {"general line of zero deltas is dropped", [](Bits &b) { b.ub(2, 3).ub(4, 0).ub(1, 1).sb(2, 0).sb(2, 0); }, {}},
        {"NumBits 0 reads 2-bit deltas",
         [](Bits &b) { b.ub(2, 3).ub(4, 0).ub(1, 1).ub(2, 3).ub(2, 1); },
         {"StraightEdgeRecord -1, 1 (-0.050000, 0.050000)"}},
        {"curve",
         [](Bits &b) { b.ub(2, 2).ub(4, 1).sb(3, 1).sb(3, -1).sb(3, 2).sb(3, -2); },
         {"CurvedEdgeRecord control 1, -1 (0.050000, -0.050000) anchor 2, -2 (0.100000, -0.100000)"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Bits b;
        // A shape read without styles starts directly with the two bit counts. It gets no fill
        // list, yet its paths are still built.
        b.ub(4, 0).ub(4, 0);
        c.edge(b);
        Bytes bytes = endRecord(b).data();
        SWFData data{ByteView(bytes)};
        ZezazShape glyph(false, false, data);
        EXPECT_EQ(recordTexts(glyph), c.records);
        EXPECT_FALSE(glyph.fillStyles());
        EXPECT_TRUE(glyph.paths());
    }
}

TEST(ShapeRead, NewStylesChangeTheBitCountsOfTheRecordsAfterThem) {
    // Header: one fill, one extended line; the record bringing styles reads its own indices with the old counts.
    Bits b;
    b.bytes({0x01, 0x00, 1, 2, 3, 255, 0x01, 0x14, 0x00, 0x00, 0x00, 9, 9, 9, 255});
    b.ub(4, 1).ub(4, 1);
    // The flags are 16 for new styles, 8 for the line, 4 and 2 for fills 1 and 0, and 1 for a
    // move. The selections come before the new styles, and each takes one bit as the header said.
    b.ub(1, 0).ub(5, 16 | 8 | 2).ub(1, 1).ub(1, 1); // new styles, line 1, fill 0 = 1
    b.bytes({0x05});
    for (int i = 0; i < 5; i++)
        b.bytes({0x00, 10, 20, i, 255});
    b.bytes({0x01, 0x28, 0x00, 0x00, 0x00, 7, 7, 7, 255});
    // From here on a fill index takes three bits, enough for 5, and a line index still takes one.
    b.ub(4, 3).ub(4, 1);
    b.ub(1, 0).ub(5, 2).ub(3, 5); // fill 0 = 5, three bits
    b.ub(2, 3).ub(4, 3).ub(2, 0).sb(5, 10);
    Bytes bytes = endRecord(b).data();
    SWFData data{ByteView(bytes)};
    auto shape = ZezazShape::shapeWithTag(83, data);
    EXPECT_EQ(data.remaining(), 0u);
    // The shape keeps the header's count, while the record that brought the styles holds the new
    // count of 3.
    EXPECT_EQ(shape->numFillBits(), 1);
    ASSERT_EQ(shape->fillStyles()->size(), 6u);
    ASSERT_EQ(shape->lineStyles()->size(), 2u);
    EXPECT_EQ((*shape->lineStyles())[0]->width(), 20);
    EXPECT_EQ((*shape->lineStyles())[1]->width(), 40);
    auto *second = dynamic_cast<StyleChangeRecord *>(shape->shapeRecords()[1].get());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->fillStyle0(), 5);
    auto *first = dynamic_cast<StyleChangeRecord *>(shape->shapeRecords()[0].get());
    EXPECT_EQ(first->numFillBits(), 3);
    EXPECT_EQ(first->fillStyles().size(), 5u);
    EXPECT_EQ(first->fillStyles()[0], (*shape->fillStyles())[1]) << "the group's styles are the record's own";
    // The edge fills with the fifth style of the new group.
    std::vector<std::string> paths;
    for (const auto &s : *shape->paths())
        paths.push_back(segmentText(*shape, s));
    EXPECT_EQ(paths, (std::vector<std::string>{"F6: M0,0 L0.5,0", "L2: M0,0 L0.5,0"}));
}

TEST(ShapeRead, DataEndingBeforeTheEndRecordRaises) {
    // These are 19 bits, and filling up the last byte adds five more. That is one short of the six
    // an end record takes, so the padding cannot pass for one.
    Bytes bytes = Bits().ub(4, 0).ub(4, 0).ub(2, 3).ub(4, 1).ub(2, 0).sb(3, 2).data();
    SWFData data{ByteView(bytes)};
    EXPECT_THROW(ZezazShape(false, false, data), RangeException);
}

TEST(ShapeRead, ASelectionBeyondTheStylesRaisesAtTheRead) {
    // Paths are drawn on the first request, yet a shape that cannot be drawn still fails where it is read.
    for (int index : {1, 2}) {
        SCOPED_TRACE(index);
        Bits b;
        b.bytes({0x01, 0x00, 10, 20, 30, 0x00}); // one solid fill, no lines
        // Two bits per fill index leave room for 2, so the index can be encoded although only one
        // fill exists.
        b.ub(4, 2).ub(4, 0);
        b.ub(1, 0).ub(5, 2).ub(2, index);       // fill 0
        b.ub(2, 3).ub(4, 3).ub(2, 0).sb(5, 10); // an edge along x
        Bytes bytes = endRecord(b).data();
        SWFData data{ByteView(bytes)};
        if (index > 1) {
            // The constructor alone must raise; no paths are asked for here.
            EXPECT_THROW(ZezazShape(true, false, data), RangeException);
            continue;
        }
        ZezazShape shape(true, false, data);
        ASSERT_TRUE(shape.paths());
        EXPECT_EQ(shape.paths()->size(), 1u);
    }
}

TEST(ShapeRead, PairsOfStyleChangesMergeAndOnlyTheMergedSelectionsCount) {
    // One solid fill; each row gives the fill-0 selections of consecutive style changes before one edge.
    const std::string edgeText = "StraightEdgeRecord 10, 0 (0.500000, 0.000000)";
    // Style changes merge two at a time. In 2, 1 the second selection wins and the bad 2 never
    // counts; in 2, 1, 1 the third change stays a record of its own. In 1, 1, 2 the lone third
    // change keeps its 2, beyond the single fill, and the read raises.
    struct Case {
        std::vector<int> selections;
        std::vector<std::string> records; // empty: the read raises
    } cases[] = {
        {{2, 1}, {"StyleChangeRecord FillStyle0 1\n", edgeText}},
        {{2, 1, 1}, {"StyleChangeRecord FillStyle0 1\n", "StyleChangeRecord FillStyle0 1\n", edgeText}},
        {{1, 1, 2}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.selections.size());
        Bits b;
        b.bytes({0x01, 0x00, 10, 20, 30, 0x00});
        b.ub(4, 2).ub(4, 0);
        for (int index : c.selections)
            b.ub(1, 0).ub(5, 2).ub(2, index);
        b.ub(2, 3).ub(4, 3).ub(2, 0).sb(5, 10);
        Bytes bytes = endRecord(b).data();
        SWFData data{ByteView(bytes)};
        if (c.records.empty()) {
            EXPECT_THROW(ZezazShape(true, false, data), RangeException);
            continue;
        }
        ZezazShape shape(true, false, data);
        EXPECT_EQ(recordTexts(shape), c.records);
        ASSERT_TRUE(shape.paths());
        EXPECT_EQ(shape.paths()->size(), 1u);
    }
}

TEST(ShapeRead, ReferencedBitmapsOfDrawnFillsOnly) {
    // The bitmaps become fills 1 to 3. Fills 1 and 2 are separate styles with the same ID 7, which
    // must be listed once, and fill 3 with ID 9 is never selected.
    auto shape = shapeWithStyles(0, 1);
    for (int id : {7, 7, 9}) {
        auto bitmap = std::make_shared<FillStyle>(0x41);
        bitmap->setBitmapId(id);
        shape->addFillStyle(bitmap);
    }
    auto lineFill = std::make_shared<FillStyle>(0x40);
    // This line is drawn, yet its bitmap 11 is expected to stay out of the list.
    lineFill->setBitmapId(11);
    (*shape->lineStyles())[0]->setFillType(lineFill);
    shape->setShapeRecords(
        {change({.fill0 = 1, .fill1 = 2, .line = 1}), edge(20, 0), change({.move = Point{0, 40}}), edge(20, 0)});
    // The IDs are known only once the paths have been built.
    EXPECT_TRUE(shape->referencedIDs().empty());
    shape->initBezierPaths();
    EXPECT_EQ(shape->referencedIDs(), std::vector<int>{7});
    EXPECT_TRUE(shapeWithStyles(1, 0)->referencedIDs().empty());
}

TEST(ShapeRead, RecordListsAreTheShapesOwn) {
    ZezazShape shape;
    ShapeRecordList records = {edge(1, 0)};
    shape.setShapeRecords(records);
    // Growing the caller's list afterwards must leave the shape's list at one record.
    records.push_back(edge(0, 1));
    EXPECT_EQ(shape.shapeRecords().size(), 1u);

    StyleChangeRecord record;
    FillStyleList *first = &record.fillStyles();
    EXPECT_TRUE(first->empty());
    // Repeated calls must give the same list, since callers add styles through the returned
    // reference.
    EXPECT_EQ(&record.fillStyles(), first);
    EXPECT_EQ(record.description(), "StyleChangeRecord ");
}

TEST(ShapeRead, DefineShape4StrokeFlags) {
    for (auto [flags, scaling, nonScaling] :
         {std::tuple{0x01, true, false}, {0x02, false, true}, {0xFC, false, false}}) {
        SCOPED_TRACE(flags);
        // ID 5, two empty rectangles, the flag byte, no fills and no lines, then zero bit counts
        // and the six zero bits of an end record. In the last case, 0xFC sets the six other flag
        // bits, which must switch on neither property.
        Bytes bytes = Bits().bytes({0x05, 0x00, 0x00, 0x00, flags, 0x00, 0x00}).ub(4, 0).ub(4, 0).ub(6, 0).data();
        SWFData data{ByteView(bytes)};
        DefineShape tag(83, 8, data);
        EXPECT_EQ(tag.ID(), 5);
        EXPECT_EQ(tag.usesScalingStrokes(), scaling);
        EXPECT_EQ(tag.usesNonScalingStrokes(), nonScaling);
        EXPECT_EQ(tag.minimumFileFormat(), 8);
        EXPECT_EQ(tag.icon(), "graphic.tif");
    }
}

TEST(ShapeRead, MoreThan255Styles) {
    Bits b;
    b.bytes({0xFF, 0x2C, 0x01}); // 300 fills
    // The index is spread over red and green so that the fills differ: the last one, 299, has red
    // 43 and green 1.
    for (int i = 0; i < 300; i++)
        b.bytes({0x00, i & 0xFF, i >> 8, 0});
    b.bytes({0x00});
    // An index of 300 needs nine bits. It is 1-based, so it selects position 299.
    b.ub(4, 9).ub(4, 0);
    b.ub(1, 0).ub(5, 2).ub(9, 300);
    b.ub(2, 3).ub(4, 3).ub(2, 0).sb(5, 10);
    Bytes bytes = endRecord(b).data();
    SWFData data{ByteView(bytes)};
    ZezazShape shape(true, false, data);
    ASSERT_EQ(shape.fillStyles()->size(), 300u);
    ASSERT_EQ(shape.paths()->size(), 1u);
    EXPECT_EQ((*shape.paths())[0].style(), (*shape.fillStyles())[299]);
    EXPECT_EQ((*shape.fillStyles())[299]->color()->green, 1 / 255.0f);
}
