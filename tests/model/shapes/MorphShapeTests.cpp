/*
 * Checks how DefineMorphShape turns bytes into a start shape and an end shape. The first test
 * hands single style records straight to the style readers of a morph that has read nothing
 * itself, then looks at both halves and at the number of bytes used. The other tests put together
 * a whole body and let the constructor read it. They cover the combined bounds, the jump to the
 * end records and an offset that points past the data.
 */
#include "ShapeTestSupport.h"

#include "model/shapes/DefineMorphShape.h"
#include "platform/PlatformException.h"

#include <functional>
#include <gtest/gtest.h>

using shapetest::Bits;

namespace {

// The size of the result also feeds the expected count of the clipped bitmap case, so that case
// holds whatever field widths the writer picks for a matrix.
Bytes matrixBytes(const AffineTransform &t) {
    SWFMutableData out;
    out.writeTransform(t);
    return out.data();
}

// Each rectangle gets a writer of its own, so the next item in the body starts on a whole byte.
Bytes rectBytes(const Rect &r) {
    SWFMutableData out;
    out.writeRect(r);
    return out.data();
}

// A morph shape of a code that reads nothing, to drive the style readers alone.
DefineMorphShape emptyMorph() {
    SWFData none;
    return DefineMorphShape(0, 10, none);
}

} // namespace

// Each row is one style record without a leading count. Where a row ends in 0xEE, that byte lies
// past the record: a reader that takes one byte too many moves position() beyond the expected
// count.
TEST(MorphShape, StyleReadersConsumeTheirRecordsAndPairTheHalves) {
    enum Reader { Fill, Line1, Line2 };
    // The scales are in twips per bitmap pixel, so 20 should come back as 1 and 40 as 2, while the
    // translation should come back undivided.
    const AffineTransform bitmapStart(20, 0, 0, 20, 3, 4);
    const AffineTransform bitmapEnd(40, 0, 0, 40, 5, 6);
    struct Case {
        const char *name;
        Reader reader;
        Bytes bytes;
        uint32_t consumed;
        std::function<void(const DefineMorphShape &)> check;
    } cases[] = {
        {"solid",
         Fill,
         {0x00, 1, 2, 3, 4, 5, 6, 7, 8, 0xEE},
         9,
         [](const DefineMorphShape &m) {
             EXPECT_EQ((*m.startShape().fillStyles())[0]->color()->alpha, 4 / 255.0f);
             EXPECT_EQ((*m.endShape().fillStyles())[0]->color()->alpha, 8 / 255.0f);
         }},
        {"linear gradient of two record pairs", Fill,
         Bits()
             .bytes({0x10, 0x00, 0x00, 0x02})
             .bytes({0, 1, 1, 1, 255, 10, 2, 2, 2, 255, 255, 3, 3, 3, 255, 200, 4, 4, 4, 255})
             .data(),
         24,
         [](const DefineMorphShape &m) {
             // After the type byte, two one-byte matrices and the count, each record pair is ten
             // bytes: ratio and RGBA for the start, then the same for the end. Two pairs give 4 +
             // 20 = 24 bytes, with ratios 0 and 255 at the start and 10 and 200 at the end.
             const Gradient *start = (*m.startShape().fillStyles())[0]->gradient();
             const Gradient *end = (*m.endShape().fillStyles())[0]->gradient();
             ASSERT_TRUE(start && end);
             EXPECT_EQ(start->numGradients(), 2);
             EXPECT_EQ(start->gradientRecords()[1].ratio(), 255);
             EXPECT_EQ(end->gradientRecords()[0].ratio(), 10);
             EXPECT_EQ(end->gradientRecords()[1].ratio(), 200);
         }},
        {"focal gradient reads its whole record", Fill,
         Bits()
             .bytes({0x13, 0x00, 0x00, 0x01})
             .bytes({0, 1, 1, 1, 255, 10, 2, 2, 2, 255})
             .bytes({0x80, 0x00, 0x00, 0xFF})
             .data(),
         18,
         [](const DefineMorphShape &m) {
             auto *start = dynamic_cast<const FocalGradient *>((*m.startShape().fillStyles())[0]->gradient());
             auto *end = dynamic_cast<const FocalGradient *>((*m.endShape().fillStyles())[0]->gradient());
             ASSERT_TRUE(start && end);
             // The focal points follow the records as little-endian 8.8 fixed point, start before
             // end: 0x0080 is 128 / 256 = 0.5 and 0xFF00 is -256 / 256 = -1.
             EXPECT_EQ(start->focalPoint(), 0.5f);
             EXPECT_EQ(end->focalPoint(), -1.0f);
             EXPECT_EQ(end->gradientRecords()[0].ratio(), 10);
             EXPECT_TRUE((*m.endShape().fillStyles())[0]->transform());
         }},
        {"clipped bitmap", Fill,
         Bits().bytes({0x41, 0x09, 0x00}).append(matrixBytes(bitmapStart)).append(matrixBytes(bitmapEnd)).data(),
         static_cast<uint32_t>(3 + matrixBytes(bitmapStart).size() + matrixBytes(bitmapEnd).size()),
         [](const DefineMorphShape &m) {
             const FillStyle &start = *(*m.startShape().fillStyles())[0];
             const FillStyle &end = *(*m.endShape().fillStyles())[0];
             // The record stores one bitmap id but two matrices, so both halves must get the same
             // id and differ in transform only.
             EXPECT_EQ(start.bitmapId(), 9);
             EXPECT_EQ(end.bitmapId(), 9);
             EXPECT_EQ(start.transform()->transformStruct().m11, 1.0f);
             EXPECT_EQ(start.transform()->transformStruct().tX, 3.0f);
             EXPECT_EQ(end.transform()->transformStruct().m22, 2.0f);
         }},
        {"line of kind 1",
         Line1,
         {0x14, 0x00, 0x28, 0x00, 1, 2, 3, 4, 5, 6, 7, 8, 0xEE},
         12,
         [](const DefineMorphShape &m) {
             // Both widths come before both colours: 0x0014 is 20 for the start and 0x0028 is 40
             // for the end.
             EXPECT_EQ((*m.startShape().lineStyles())[0]->width(), 20);
             EXPECT_EQ((*m.endShape().lineStyles())[0]->width(), 40);
             EXPECT_EQ((*m.endShape().lineStyles())[0]->color()->red, 5 / 255.0f);
         }},
        {"line of kind 2 with a miter join",
         Line2,
         {0x14, 0x00, 0x28, 0x00, 0x20, 0x00, 0x80, 0x01, 1, 2, 3, 4, 5, 6, 7, 8, 0xEE},
         16,
         [](const DefineMorphShape &m) {
             // The miter limit is stored once, after the flags, and goes to both halves: 0x0180 is
             // 384 / 256 = 1.5.
             EXPECT_EQ((*m.startShape().lineStyles())[0]->miterLimitFactor(), 1.5f);
             EXPECT_EQ((*m.endShape().lineStyles())[0]->miterLimitFactor(), 1.5f);
         }},
        {"line of kind 2 with a fill",
         Line2,
         {0x14, 0x00, 0x28, 0x00, 0x08, 0x00, 0x00, 1, 2, 3, 4, 5, 6, 7, 8},
         15,
         [](const DefineMorphShape &m) {
             const LineStyle &end = *(*m.endShape().lineStyles())[0];
             ASSERT_TRUE(end.fillType());
             EXPECT_EQ(end.fillType()->color()->alpha, 8 / 255.0f);
             // The fill read inside a line record belongs to that line. If it also landed in the
             // shape's fill list, it would shift the numbers of the fills after it.
             EXPECT_TRUE(m.endShape().fillStyles()->empty());
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DefineMorphShape morph = emptyMorph();
        SWFData data{ByteView(c.bytes)};
        switch (c.reader) {
        case Fill:
            morph.parseMorphFillStyles(data);
            // A failed ASSERT here leaves the whole test, while one inside a check leaves only
            // that lambda and the loop goes on.
            ASSERT_EQ(morph.startShape().fillStyles()->size(), 1u);
            EXPECT_EQ((*morph.startShape().fillStyles())[0]->type(), (*morph.endShape().fillStyles())[0]->type());
            break;
        case Line1:
            morph.parseMorphLineStyles(data);
            break;
        case Line2:
            morph.parseMorphLineStyles2(data);
            break;
        }
        EXPECT_EQ(data.position(), c.consumed);
        c.check(morph);
    }
}

TEST(MorphShape, BoundsAndTheEndRecordsAtTheOffset) {
    // Rectangles are origin and size, so the second one reaches 5 + 10 = 15 on both axes. An
    // all-zero end sits on the start's corner and adds nothing.
    struct Case {
        Rect start, end, bounds;
    } cases[] = {{{0, 0, 10, 10}, {5, 5, 10, 10}, {0, 0, 15, 15}}, {{0, 0, 10, 10}, {}, {0, 0, 10, 10}}};
    for (const auto &c : cases) {
        // Start records: a move and one edge; two filler bytes; end records: a move and one edge.
        Bytes start = Bits()
                          .ub(4, 0)
                          .ub(4, 0)
                          .ub(1, 0)
                          .ub(5, 1)
                          .ub(5, 6)
                          .sb(6, 20)
                          .sb(6, 0)
                          .ub(2, 3)
                          .ub(4, 3)
                          .ub(2, 0)
                          .sb(5, 10)
                          .ub(6, 0)
                          .data();
        // Same layout as the start records, but the move goes to -20 and the edge is vertical
        // instead of horizontal. The edge's size field holds 3 for a 5-bit delta, as the format
        // stores the width less two.
        Bytes end = Bits()
                        .ub(4, 0)
                        .ub(4, 0)
                        .ub(1, 0)
                        .ub(5, 1)
                        .ub(5, 6)
                        .sb(6, -20)
                        .sb(6, 0)
                        .ub(2, 3)
                        .ub(4, 3)
                        .ub(2, 1)
                        .sb(5, 10)
                        .ub(6, 0)
                        .data();
        Bytes styles = {0x00, 0x00};
        Bits body;
        body.bytes({0x03, 0x00}).append(rectBytes(c.start)).append(rectBytes(c.end));
        // The offset counts from the byte after its own four-byte field. The styles take 2 bytes,
        // the 50 bits of start records fill 7 and the filler takes 2, so it is 11.
        body.bytes({static_cast<int>(styles.size() + start.size() + 2), 0, 0, 0});
        body.append(styles).append(start).bytes({0xAA, 0xBB}).append(end);
        Bytes bytes = body.data();
        SWFData data{ByteView(bytes)};
        DefineMorphShape morph(46, 6, data);
        EXPECT_EQ(morph.ID(), 3);
        EXPECT_EQ(morph.bounds(), c.bounds);
        EXPECT_EQ(morph.minimumFileFormat(), 3);
        // Reaching the very end proves that the filler was jumped over by the offset and not
        // parsed as records.
        EXPECT_EQ(data.remaining(), 0u);
        // The closing zero bits end the list and are not kept as a record, which leaves the move
        // and the edge.
        ASSERT_EQ(morph.endShape().shapeRecords().size(), 2u);
        auto *move = dynamic_cast<const StyleChangeRecord *>(morph.endShape().shapeRecords()[0].get());
        ASSERT_NE(move, nullptr);
        EXPECT_EQ(move->moveDeltaX(), -20);
        auto *edge = dynamic_cast<const StraightEdgeRecord *>(morph.startShape().shapeRecords()[1].get());
        ASSERT_NE(edge, nullptr);
        EXPECT_EQ(edge->deltaX(), 10);
    }
}

TEST(MorphShape, OffsetBeyondTheBodyRaises) {
    // An offset of 255 is given while only four bytes follow its field: two empty style lists and
    // two bytes of records.
    Bytes bytes = Bits().bytes({0x03, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00}).ub(8, 0).ub(6, 0).data();
    SWFData data{ByteView(bytes)};
    EXPECT_THROW(DefineMorphShape(46, 6, data), RangeException);
}
