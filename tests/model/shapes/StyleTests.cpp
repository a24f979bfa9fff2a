/*
 * Feeds hand-packed bytes to the fill and line style readers, then checks the fields, the number
 * of bytes taken and that writing gives those bytes back. The first test walks one table in which
 * a row picks the reader and carries its own field checks. The others cover styles and gradients
 * built in code, and input that ends too early, which must raise RangeException.
 */
#include "ShapeTestSupport.h"

#include "model/shapes/FillStyle.h"
#include "model/shapes/LineStyle.h"
#include "platform/PlatformException.h"

#include <functional>
#include <gtest/gtest.h>

using shapetest::Bits;

namespace {

constexpr int kFill = -1;

struct StyleCase {
    const char *name;
    Bytes bytes;
    bool alpha;
    int kind; // kFill, or the line style kind
    // May be less than the size of bytes: the surplus shows that the reader stops where its layout
    // ends, as with 5 bytes given and 4 consumed for a solid fill without alpha.
    uint32_t consumed;
    // Gets one style and a null pointer for the other, so a row's lambda may use just the argument
    // that matches its kind.
    std::function<void(const FillStyle *, const LineStyle *)> check;
};

Bytes bitmapMatrixBytes() {
    SWFMutableData out;
    out.writeTransform(AffineTransform(20, 0, 0, 20, 1, -2));
    return out.data();
}

} // namespace

TEST(StyleRead, FillAndLineStylesReadTheirLayoutAndWriteItBack) {
    const Color rgb{0x11 / 255.0f, 0x22 / 255.0f, 0x33 / 255.0f, 1};
    const StyleCase cases[] = {
        {"solid without alpha",
         {0x00, 0x11, 0x22, 0x33, 0x99},
         false,
         kFill,
         4,
         [&](const FillStyle *f, const LineStyle *) {
             EXPECT_EQ(f->color(), rgb);
             EXPECT_FALSE(f->transform());
         }},
        {"solid with alpha",
         {0x00, 0x11, 0x22, 0x33, 0x80},
         true,
         kFill,
         5,
         [&](const FillStyle *f, const LineStyle *) { EXPECT_EQ(f->color()->alpha, 0x80 / 255.0f); }},
        {"unknown code reads its code alone",
         {0x20, 0x11},
         false,
         kFill,
         1,
         [](const FillStyle *f, const LineStyle *) {
             EXPECT_EQ(f->type(), 0x20);
             EXPECT_FALSE(f->color());
         }},
        {"linear gradient header 0x43",
         {0x10, 0x00, 0x43, 0, 1, 2, 3, 128, 1, 2, 3, 255, 1, 2, 3},
         false,
         kFill,
         15,
         [](const FillStyle *f, const LineStyle *) {
             ASSERT_NE(f->gradient(), nullptr);
             // 0x43 is 01 00 0011 in bits: spread 1, interpolation 0, 3 records. After the type, a
             // one-byte matrix and this header, 3 records of 4 bytes make 3 + 12 = 15.
             EXPECT_EQ(f->gradient()->spreadMode(), 1);
             EXPECT_EQ(f->gradient()->interpolationMode(), 0);
             EXPECT_EQ(f->gradient()->numGradients(), 3);
             EXPECT_EQ(f->gradient()->gradientRecords()[1].ratio(), 128);
             EXPECT_TRUE(f->transform()->isIdentity());
         }},
        {"focal gradient",
         {0x13, 0x00, 0x01, 7, 1, 2, 3, 4, 0x80, 0x01},
         true,
         kFill,
         10,
         [](const FillStyle *f, const LineStyle *) {
             auto *focal = dynamic_cast<const FocalGradient *>(f->gradient());
             ASSERT_NE(focal, nullptr);
             // The point follows the records as little-endian 8.8 fixed point: 0x0180 is 384, and
             // 384 / 256 = 1.5.
             EXPECT_EQ(focal->focalPoint(), 1.5f);
             EXPECT_EQ(focal->gradientRecords()[0].color()->alpha, 4 / 255.0f);
         }},
        {"clipped bitmap: matrix divided by 20", Bits().bytes({0x41, 0x07, 0x00}).append(bitmapMatrixBytes()).data(),
         false, kFill, static_cast<uint32_t>(3 + bitmapMatrixBytes().size()),
         [](const FillStyle *f, const LineStyle *) {
             EXPECT_EQ(f->bitmapId(), 7);
             // The written scale 20 comes back as 1 while the offsets 1 and -2 stay as they were,
             // so the division by 20 must not reach them.
             EXPECT_EQ(f->transform()->transformStruct().m11, 1.0f);
             EXPECT_EQ(f->transform()->transformStruct().m22, 1.0f);
             EXPECT_EQ(f->transform()->transformStruct().tX, 1.0f);
             EXPECT_EQ(f->transform()->transformStruct().tY, -2.0f);
         }},
        {"line of kind 1",
         {0x14, 0x00, 0x11, 0x22, 0x33, 0x44},
         false,
         1,
         5,
         [&](const FillStyle *, const LineStyle *l) {
             EXPECT_EQ(l->width(), 20);
             EXPECT_EQ(l->color(), rgb);
         }},
        {"line of kind 1 with alpha",
         {0x14, 0x00, 0x11, 0x22, 0x33, 0x44},
         true,
         1,
         6,
         [](const FillStyle *, const LineStyle *l) { EXPECT_EQ(l->color()->alpha, 0x44 / 255.0f); }},
        {"line of kind 2 always reads four colour bytes",
         {0x28, 0x00, 0x03, 0x06, 0x11, 0x22, 0x33, 0x44},
         false,
         2,
         8,
         [](const FillStyle *, const LineStyle *l) {
             // Flag byte 0x03 sets noVScaleFlag and pixelHintingFlag; 0x06 is 1 10 in its low
             // bits, noClose and end cap 2. Alpha is false, yet the size is 2 + 2 + 4 = 8.
             EXPECT_EQ(l->width(), 40);
             EXPECT_EQ(l->color()->alpha, 0x44 / 255.0f);
             EXPECT_TRUE(l->noVScaleFlag());
             EXPECT_TRUE(l->pixelHintingFlag());
             EXPECT_FALSE(l->noHScaleFlag());
             EXPECT_TRUE(l->noClose());
             EXPECT_EQ(l->endCapStyle(), 2);
         }},
        {"line of kind 2 with a miter join",
         {0x28, 0x00, 0x60, 0x00, 0x80, 0x01, 0x11, 0x22, 0x33, 0x44},
         true,
         2,
         10,
         [](const FillStyle *, const LineStyle *l) {
             // 0x60 is 01 10 0000: start cap 1, join 2. That join puts two more bytes before the
             // colour, 0x0180 / 256 = 1.5.
             EXPECT_EQ(l->startCapStyle(), 1);
             EXPECT_EQ(l->joinStyle(), 2);
             EXPECT_EQ(l->miterLimitFactor(), 1.5f);
         }},
        {"line of kind 2 with a fill",
         {0x28, 0x00, 0x08, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44},
         false,
         2,
         9,
         [](const FillStyle *, const LineStyle *l) {
             // Bit 0x08 replaces the colour with a whole fill style, whose own colour carries
             // alpha although the row passes false: 2 + 2 + 1 + 4 = 9.
             EXPECT_FALSE(l->color());
             ASSERT_TRUE(l->fillType());
             EXPECT_EQ(l->fillType()->color()->alpha, 0x44 / 255.0f);
         }},
        {"line of kind 0 reads nothing", {0x28, 0x00}, true, 0, 0, [](const FillStyle *, const LineStyle *) {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SWFData data{ByteView(c.bytes)};
        Bytes written;
        if (c.kind == kFill) {
            FillStyle fill(data, c.alpha);
            c.check(&fill, nullptr);
            written = fill.dataRepresentation();
        } else {
            LineStyle line(c.kind, c.alpha, data);
            c.check(nullptr, &line);
            written = line.dataRepresentation();
        }
        EXPECT_EQ(data.position(), c.consumed);
        EXPECT_EQ(written, Bytes(c.bytes.begin(), c.bytes.begin() + c.consumed));
    }
}

TEST(StyleWrite, StylesMadeInCode) {
    // A fill made with its colour writes no alpha; one made with its type alone writes its colours with alpha.
    EXPECT_EQ(FillStyle(0x00, Color{1, 0, 0, 1}).dataRepresentation(), (Bytes{0x00, 0xFF, 0x00, 0x00}));
    FillStyle withAlpha(0x00);
    withAlpha.setColor(Color{0, 0, 1, 1});
    EXPECT_EQ(withAlpha.dataRepresentation(), (Bytes{0x00, 0x00, 0x00, 0xFF, 0xFF}));
    EXPECT_EQ(LineStyle(20, Color{}).description(), "LineStyle type:0 width:20, color:rgba(0, 0, 0, 1)");
    EXPECT_TRUE(LineStyle(20, Color{}).dataRepresentation().empty());

    Gradient gradient;
    // The count says 2 but one record is set; writing must raise, since a header with that count
    // would promise a record that does not follow.
    gradient.setNumGradients(2);
    gradient.setGradientRecords({GradientRecord()});
    EXPECT_THROW((void)gradient.dataRepresentation(), RangeException);
}

TEST(StyleRead, CutShortRaises) {
    // The cuts fall inside the colour, inside the first of two gradient records and inside the
    // two-byte bitmap id.
    const Bytes cut[] = {{0x00, 0x11}, {0x10, 0x00, 0x02, 0x00}, {0x41, 0x01}};
    for (const auto &bytes : cut) {
        SWFData data{ByteView(bytes)};
        EXPECT_THROW(FillStyle(data, false), RangeException);
    }
}
