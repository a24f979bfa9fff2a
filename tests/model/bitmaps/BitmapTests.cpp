/*
 * Builds image tag bodies in memory, decodes them through SWFImage and compares the resulting
 * bitmap with known pixels. Most bodies carry the ID 7 and go through tagFromBody, so decoding
 * happens while the tag is constructed; code 6 is the exception, as its bitmap appears only after
 * initBitmapImageRepWithEncodingTable. Lossless results are compared byte for byte, while colours
 * that have been through JPEG compression are compared within a tolerance or against another
 * decode of the same stream. Bad input has two expected outcomes, a RangeException from the
 * constructor or a tag without a bitmap, and the tests pin down which one each kind of damage
 * gives.
 */
#include "BitmapTestImages.h"

#include "model/bitmaps/ImageDecoding.h"
#include "model/bitmaps/JPEGTables.h"
#include "model/bitmaps/SWFImage.h"
#include "platform/PlatformException.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace bitmaptest;

namespace {

// Gives empty bytes when there is no bitmap, so a comparison with expected pixels fails instead of
// dereferencing null.
Bytes pixelsOf(const SWFImage &image) {
    return image.bitmapImageRep() ? image.bitmapImageRep()->bitmapData() : Bytes();
}

// Largest sample difference between a decoded bitmap and the RGB test picture.
int maxDifferenceFromPicture(const BitmapImageRep &rep) {
    // Only the first three samples of a pixel count, so alpha never affects the result. A bitmap
    // without pixels gives 0, which passes any tolerance, so the size has to be checked
    // separately.
    int worst = 0;
    for (int y = 0; y < rep.pixelsHigh(); ++y)
        for (int x = 0; x < rep.pixelsWide(); ++x)
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int(rep.pixelAt(x, y)[c]) - int(sample(x, y, c))));
    return worst;
}

// n must not exceed the size of b, since the end iterator is moved back without a check. The same
// precondition holds for withoutFirst.
Bytes withoutLast(const Bytes &b, size_t n) {
    return Bytes(b.begin(), b.end() - static_cast<long>(n));
}
Bytes withoutFirst(const Bytes &b, size_t n) {
    return Bytes(b.begin() + static_cast<long>(n), b.end());
}

} // namespace

TEST(BitmapLossless, DecodesEachFormatPixelExactWithPaddedRows) {
    // The code chooses between opaque (20) and alpha (36) tags, and tableSize counts colour table
    // entries, not bytes. The field inflated is the data before compression: the colour table, if
    // there is one, followed by the rows with their padding.
    struct Case {
        const char *name;
        int code, format, width, height, tableSize;
        Bytes inflated;
        int samples;
        Bytes pixels;
    } cases[] = {
        // Rows of 3 indices padded to 4; the padding byte is no valid index and must not be read.
        {"colour-mapped RGB",
         20,
         3,
         3,
         2,
         3,
         {10, 20, 30, 40, 50, 60, 70, 80, 90, /*rows*/ 0, 1, 2, 0xEE, 2, 2, 0, 0xEE},
         3,
         {10, 20, 30, 40, 50, 60, 70, 80, 90, 70, 80, 90, 70, 80, 90, 10, 20, 30}},
        {"colour-mapped RGBA",
         36,
         3,
         3,
         1,
         2,
         {10, 20, 30, 40, 0, 0, 0, 0, /*row*/ 1, 0, 1, 0xEE},
         4,
         {0, 0, 0, 0, 10, 20, 30, 40, 0, 0, 0, 0}},
        // 15-bit pixels, high byte first; the reserved bit is ignored; rows of 6 bytes padded to 8.
        {"15-bit",
         20,
         4,
         3,
         2,
         0,
         {0x7C, 0x00, 0x03, 0xE0, 0x00, 0x1F, 0xAA, 0xAA, 0xFC, 0x00, 0x0C, 0x63, 0x7F, 0xFF, 0xAA, 0xAA},
         3,
         {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 0, 0, 25, 25, 25, 255, 255, 255}},
        {"15-bit with alpha", 36, 4, 1, 1, 0, {0x03, 0xE0, 0, 0}, 4, {0, 255, 0, 255}},
        {"32-bit RGB", 20, 5, 3, 1, 0, {0xFF, 1, 2, 3, 0xFF, 4, 5, 6, 0x00, 7, 8, 9}, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"32-bit ARGB", 36, 5, 1, 2, 0, {0x80, 0x40, 0x20, 0x10, 0, 0, 0, 0}, 4, {0x40, 0x20, 0x10, 0x80, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SWFImage image =
            tagFromBody<SWFImage>(c.code, losslessBody(c.format, c.width, c.height, c.tableSize, c.inflated));
        EXPECT_EQ(image.ID(), 7);
        EXPECT_EQ(image.bitmapFormat(), c.format);
        EXPECT_EQ(image.hasAlpha(), c.code == 36);
        // The assertion ends the whole test, later cases included, because the lines below
        // dereference the bitmap.
        ASSERT_TRUE(image.bitmapImageRep());
        const BitmapImageRep &rep = *image.bitmapImageRep();
        EXPECT_EQ(rep.pixelsWide(), c.width);
        EXPECT_EQ(rep.pixelsHigh(), c.height);
        EXPECT_EQ(rep.samplesPerPixel(), c.samples);
        // Tags with alpha report premultiplied colours even though the samples are expected
        // exactly as stored: the 32-bit ARGB pixel 80 40 20 10 only has its alpha moved to the
        // end, with no multiplication.
        EXPECT_EQ(rep.isPremultiplied(), c.code == 36);
        EXPECT_EQ(rep.bitmapData(), c.pixels);
        // Table entries take 4 bytes with alpha and 3 without. In the first case 3 entries make 9
        // bytes, so imageData must hold the remaining 8: both rows, with their padding bytes still
        // in place.
        size_t tableBytes = static_cast<size_t>(c.tableSize) * (c.code == 36 ? 4 : 3);
        EXPECT_EQ(image.imageData(), withoutFirst(c.inflated, tableBytes));
        EXPECT_EQ(image.colorTable().has_value(), c.format == 3);
    }
}

TEST(BitmapLossless, FiveBitChannelsSpreadOverTheByteRange) {
    Bytes inflated;
    for (unsigned v = 0; v < 32; ++v) {
        // The same value goes into all three channels, so checking one channel of the result is
        // enough to cover the 32 levels. A row is 32 pixels of 2 bytes, 64 in total, and needs no
        // padding.
        unsigned pixel = v << 10 | v << 5 | v;
        inflated.push_back(static_cast<uint8_t>(pixel >> 8));
        inflated.push_back(static_cast<uint8_t>(pixel));
    }
    SWFImage image = tagFromBody<SWFImage>(20, losslessBody(4, 32, 1, 0, inflated));
    ASSERT_TRUE(image.bitmapImageRep());
    // Each value is v * 255 / 31 rounded to the nearest integer. For v = 3 that is 24.68, hence
    // 25; shifting left by 3 bits would give 24, and truncating would too.
    const uint8_t expected[] = {0,   8,   16,  25,  33,  41,  49,  58,  66,  74,  82,  90,  99,  107, 115, 123,
                                132, 140, 148, 156, 165, 173, 181, 189, 197, 206, 214, 222, 230, 239, 247, 255};
    for (int x = 0; x < 32; ++x)
        EXPECT_EQ(image.bitmapImageRep()->pixelAt(x, 0)[1], expected[x]) << "v=" << x;
}

TEST(BitmapLossless, FullColourTable) {
    // 256 entries are as many as a one-byte index can reach. Entry i is (i, 255 - i, i / 2) with
    // integer division, so index 255 gives 255, 0, 127 and index 1 gives 1, 254, 0. The single row
    // of 4 indices needs no padding.
    Bytes inflated;
    for (int i = 0; i < 256; ++i)
        inflated.insert(inflated.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)});
    inflated.insert(inflated.end(), {255, 0, 128, 1});
    SWFImage image = tagFromBody<SWFImage>(20, losslessBody(3, 4, 1, 256, inflated));
    ASSERT_TRUE(image.colorTable());
    EXPECT_EQ(image.colorTable()->size(), 256u);
    EXPECT_EQ(pixelsOf(image), (Bytes{255, 0, 127, 0, 255, 0, 128, 127, 64, 1, 254, 0}));
}

TEST(BitmapLossless, DamagedDataGivesNoBitmapOrRaises) {
    // Raising is expected for a cut header and for colour-mapped data whose table or indices
    // cannot be read: with 2 entries, index 2 is the first one out of range. Missing rows only
    // cost the bitmap, even by a single byte: 2 by 3 pixels of 4 bytes need 24, and the first case
    // supplies 23.
    struct Case {
        const char *name;
        int code;
        Bytes body;
        bool raises;
    } cases[] = {
        {"rows missing", 20, losslessBody(5, 2, 3, 0, Bytes(8 * 2 + 7, 1)), false},
        {"more pixels than the limit", 36, losslessBody(5, 16385, 16385, 0, Bytes(4 * 16385, 1)), false},
        {"colour-mapped, more pixels than the limit", 20, losslessBody(3, 65535, 65535, 1, Bytes(3, 1)), false},
        {"long rows missing", 20, losslessBody(4, 1, 65535, 0, Bytes(16, 0)), false},
        {"unknown format", 20, losslessBody(6, 2, 2, 0, Bytes(32, 0)), false},
        {"zero width", 20, losslessBody(5, 0, 2, 0, Bytes()), false},
        {"pixel data not a zlib stream", 20, concat({withID({5, 2, 0, 2, 0}), {1, 2, 3, 4}}), false},
        {"header cut short", 36, withID({5, 2, 0}), true},
        {"colour index beyond the table", 20, losslessBody(3, 1, 1, 2, {1, 2, 3, 4, 5, 6, 2, 0, 0, 0}), true},
        {"colour table cut short", 36, losslessBody(3, 1, 1, 3, {1, 2, 3, 4, 5}), true},
        {"colour-mapped data not a zlib stream", 20, concat({withID({3, 1, 0, 1, 0, 0}), {9, 9, 9}}), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.raises) {
            EXPECT_THROW(tagFromBody<SWFImage>(c.code, c.body), RangeException);
            // The constructor threw, so there is no image left to examine.
            continue;
        }
        SWFImage image = tagFromBody<SWFImage>(c.code, c.body);
        EXPECT_FALSE(image.bitmapImageRep());
        // The dimensions are those of a decoded bitmap, not of the header, which states nonzero
        // sizes in most of these cases.
        EXPECT_EQ(image.bitmapWidth(), 0);
        EXPECT_EQ(image.bitmapHeight(), 0);
    }
}

TEST(BitmapJPEG, CleaningDropsTheImageBreakBetweenMarkersOnly) {
    // The break is the four bytes FF D9 FF D8. A segment length counts its own two bytes, so
    // length 6 covers a payload of four, and a break lying there is image data that must stay.
    // Length 3 leaves one payload byte and puts the next break at offset 7, which a search by byte
    // pairs would miss. In entropy data, FF 00 and the restart markers FF D0 to FF D7 do not end
    // the scan.
    struct Case {
        const char *name;
        Bytes in, out;
    } cases[] = {
        {"at the start", {0xFF, 0xD9, 0xFF, 0xD8, 0xFF, 0xD8, 0xFF, 0xD9}, {0xFF, 0xD8, 0xFF, 0xD9}},
        {"after the start marker", {0xFF, 0xD8, 0xFF, 0xD9, 0xFF, 0xD8, 0xFF, 0xD9}, {0xFF, 0xD8, 0xFF, 0xD9}},
        {"after an odd-length segment",
         {0xFF, 0xD8, 0xFF, 0xFE, 0x00, 0x03, 0x41, 0xFF, 0xD9, 0xFF, 0xD8, 0xFF, 0xD9},
         {0xFF, 0xD8, 0xFF, 0xFE, 0x00, 0x03, 0x41, 0xFF, 0xD9}},
        {"inside a segment's payload",
         {0xFF, 0xD8, 0xFF, 0xFE, 0x00, 0x06, 0xFF, 0xD9, 0xFF, 0xD8, 0xFF, 0xD9},
         {0xFF, 0xD8, 0xFF, 0xFE, 0x00, 0x06, 0xFF, 0xD9, 0xFF, 0xD8, 0xFF, 0xD9}},
        {"after entropy data with stuffing and restarts",
         {0xFF, 0xDA, 0x00, 0x02, 0x12, 0xFF, 0x00, 0xFF, 0xD0, 0x34, 0xFF, 0xD9, 0xFF, 0xD8, 0xFF, 0xD9},
         {0xFF, 0xDA, 0x00, 0x02, 0x12, 0xFF, 0x00, 0xFF, 0xD0, 0x34, 0xFF, 0xD9}},
        {"entropy data ending on a lone marker byte",
         {0xFF, 0xDA, 0x00, 0x02, 0x12, 0xFF, 0xD7, 0xFF},
         {0xFF, 0xDA, 0x00, 0x02, 0x12, 0xFF, 0xD7, 0xFF}},
        {"four bytes without a break", {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"segment length past the end",
         {0xFF, 0xD8, 0xFF, 0xE0, 0x40, 0x00, 0xFF, 0xD9},
         {0xFF, 0xD8, 0xFF, 0xE0, 0x40, 0x00, 0xFF, 0xD9}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SWFData data(c.in);
        EXPECT_EQ(SWFImage::parseJPEGData(data), c.out);
    }
    // Three bytes raise, while the four-byte case above passes through unchanged.
    SWFData tooShort(Bytes{0xFF, 0xD8, 0xFF});
    EXPECT_THROW(SWFImage::parseJPEGData(tooShort), RangeException);
}

TEST(BitmapJPEG, TablesAndImageJoinedOrSplitDecodeWithinTolerance) {
    JPEGParts jpeg = encodeJPEG(7, 5, 3);
    // The tables end with an end marker and the image begins with a start marker, two bytes each.
    // Dropping both gives the single stream that the cleaned data must equal.
    Bytes joined = concat({withoutLast(jpeg.tables, 2), withoutFirst(jpeg.image, 2)});

    // One JPEG2 body holding tables, image break and image.
    SWFImage jpeg2 = tagFromBody<SWFImage>(21, withID(concat({jpeg.tables, jpeg.image})));
    EXPECT_EQ(jpeg2.imageData(), joined);
    ASSERT_TRUE(jpeg2.bitmapImageRep());
    EXPECT_EQ(jpeg2.bitmapWidth(), 7);
    EXPECT_EQ(jpeg2.bitmapHeight(), 5);
    EXPECT_EQ(jpeg2.bitmapImageRep()->samplesPerPixel(), 3);
    EXPECT_EQ(jpeg2.bitmapImageRep()->size(), (Size{7, 5}));
    // JPEG is lossy, so the decoded samples can only be near the source picture.
    EXPECT_LE(maxDifferenceFromPicture(*jpeg2.bitmapImageRep()), 8);

    // DefineBits with the movie's tables.
    SWFData tablesBody(jpeg.tables);
    JPEGTables tables(8, 8, tablesBody);
    EXPECT_EQ(tables.encodingTable(), withoutLast(jpeg.tables, 2));
    SWFImage shared = tagFromBody<SWFImage>(6, withID(jpeg.image));
    // A code 6 body relies on tables held elsewhere, so nothing is decoded until they are
    // supplied.
    EXPECT_FALSE(shared.bitmapImageRep());
    shared.initBitmapImageRepWithEncodingTable(tables.encodingTable());
    // After decoding with shared tables the tag exposes no image data, unlike the JPEG2 tag above,
    // which keeps the joined stream.
    EXPECT_FALSE(shared.imageData());
    ASSERT_TRUE(shared.bitmapImageRep());
    // Both routes feed the decoder the same tables and scan, so the pixels must match exactly and
    // no tolerance is needed.
    EXPECT_EQ(pixelsOf(shared), pixelsOf(jpeg2));

    // DefineBits in a movie without tables decodes its own body.
    SWFImage own = tagFromBody<SWFImage>(6, withID(jpeg.full));
    own.initBitmapImageRepWithEncodingTable(std::nullopt);
    ASSERT_TRUE(own.bitmapImageRep());
    EXPECT_LE(maxDifferenceFromPicture(*own.bitmapImageRep()), 8);
}

TEST(BitmapJPEG, GreyAndCMYKComeOutAsRGB) {
    // Both settings of the encoder's adobe flag must convert to three samples. Only the sample
    // count is checked here, not the colours.
    for (bool adobe : {false, true}) {
        SWFImage cmyk = tagFromBody<SWFImage>(21, withID(encodeJPEG(5, 3, 4, adobe).full));
        ASSERT_TRUE(cmyk.bitmapImageRep());
        EXPECT_EQ(cmyk.bitmapImageRep()->samplesPerPixel(), 3);
    }
    SWFImage grey = tagFromBody<SWFImage>(21, withID(encodeJPEG(5, 3, 1).full));
    ASSERT_TRUE(grey.bitmapImageRep());
    const BitmapImageRep &rep = *grey.bitmapImageRep();
    EXPECT_EQ(rep.samplesPerPixel(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            EXPECT_NEAR(rep.pixelAt(x, y)[0], sample(x, y, 0), 6);
            // Grey is replicated across the channels, so red and blue agree exactly even though
            // each may differ from the source.
            EXPECT_EQ(rep.pixelAt(x, y)[0], rep.pixelAt(x, y)[2]);
        }
}

TEST(BitmapJPEG, Jpeg3AlphaPremultipliesTheColours) {
    JPEGParts jpeg = encodeJPEG(3, 2, 3);
    // The same stream decoded without alpha gives the exact colours to multiply, which keeps JPEG
    // loss out of the comparison.
    SWFImage plain = tagFromBody<SWFImage>(21, withID(jpeg.full));
    Bytes alpha = {255, 128, 0, 1, 254, 64};
    SWFImage image = tagFromBody<SWFImage>(35, jpeg3Body(jpeg.full, alpha));
    EXPECT_TRUE(image.hasAlpha());
    EXPECT_EQ(image.imageData(), jpeg.full);
    ASSERT_TRUE(image.bitmapImageRep());
    const BitmapImageRep &rep = *image.bitmapImageRep();
    EXPECT_EQ(rep.samplesPerPixel(), 4);
    EXPECT_TRUE(rep.isPremultiplied());
    for (int i = 0; i < 6; ++i) {
        const uint8_t *colour = plain.bitmapImageRep()->pixelAt(i % 3, i / 3);
        const uint8_t *out = rep.pixelAt(i % 3, i / 3);
        // Alpha 255 must leave the colour as it is; otherwise the product is cut down to an
        // integer. A colour of 200 with alpha 128 would give 100.39, hence 100.
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(out[c], alpha[i] == 255 ? colour[c] : uint8_t(colour[c] * (alpha[i] / 255.0f))) << i;
        EXPECT_EQ(out[3], alpha[i]);
    }

    // An alpha plane that does not inflate leaves the colour bitmap; a short one raises.
    SWFImage withoutPlane = tagFromBody<SWFImage>(35, withoutLast(jpeg3Body(jpeg.full, alpha), 6));
    // hasAlpha still answers true here although the bitmap has only three samples, so it must not
    // be used to infer the bitmap's layout.
    EXPECT_TRUE(withoutPlane.hasAlpha());
    ASSERT_TRUE(withoutPlane.bitmapImageRep());
    EXPECT_EQ(withoutPlane.bitmapImageRep()->samplesPerPixel(), 3);
    // Three alpha bytes cannot cover the 6 pixels. Unlike a plane that fails to inflate, this one
    // inflates and is then found too short.
    EXPECT_THROW(tagFromBody<SWFImage>(35, jpeg3Body(jpeg.full, {1, 2, 3})), RangeException);
    SWFImage noPlane = tagFromBody<SWFImage>(35, jpeg3Body(jpeg.full, {})); // no alpha bytes at all
    ASSERT_TRUE(noPlane.bitmapImageRep());
    EXPECT_EQ(noPlane.bitmapImageRep()->samplesPerPixel(), 3);
}

TEST(BitmapJPEG, AlphaMergeRoundsDownInSinglePrecision) {
    struct Case {
        uint8_t alpha;
        Bytes pixel;
    } cases[] = {{128, {100, 50, 25, 128}}, {255, {200, 100, 50, 255}}, {0, {0, 0, 0, 0}}, {1, {0, 0, 0, 1}}};
    for (const Case &c : cases) {
        // The leading 0 is the unused byte of a 32-bit RGB pixel, leaving 200, 100, 50. Alpha 128
        // turns them into 100.39, 50.20 and 25.10, stored as 100, 50, 25; alpha 1 gives 0.78 for
        // the largest, stored as 0.
        SWFImage image = tagFromBody<SWFImage>(20, losslessBody(5, 1, 1, 0, {0, 200, 100, 50}));
        image.setAlphaData(Bytes{c.alpha});
        EXPECT_TRUE(image.hasAlpha());
        EXPECT_EQ(pixelsOf(image), c.pixel) << int(c.alpha);
    }
}

TEST(BitmapJPEG, DamagedOrOversizedStreamsGiveNoBitmap) {
    JPEGParts jpeg = encodeJPEG(7, 5, 3);
    Bytes oversized = jpeg.full;
    // The frame header's height and width, big-endian after the precision byte: 20000 by 20000.
    for (size_t i = 0; i + 8 < oversized.size(); ++i)
        if (oversized[i] == 0xFF && oversized[i + 1] == 0xC0) {
            // 0x4E20 is 20000, so the high bytes go in here and the low bytes on the next line.
            oversized[i + 5] = oversized[i + 7] = 0x4E;
            oversized[i + 6] = oversized[i + 8] = 0x20;
            break;
        }
    struct Case {
        const char *name;
        Bytes data;
    } cases[] = {
        {"oversized frame", oversized},
        {"tables only", jpeg.tables},
        {"header cut short", Bytes(jpeg.full.begin(), jpeg.full.begin() + 30)},
        {"no JPEG at all", {1, 2, 3, 4, 5, 6}},
        {"PNG signature only", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}},
        {"GIF signature only", {'G', 'I', 'F', '8', '9', 'a', 1, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SWFImage image = tagFromBody<SWFImage>(21, withID(c.data));
        EXPECT_FALSE(image.bitmapImageRep());
        // The 35 alpha bytes match the original 7 by 5 picture. With no colour bitmap to merge
        // into, the plane must be passed over without raising.
        SWFImage withAlpha = tagFromBody<SWFImage>(35, jpeg3Body(c.data, Bytes(35, 9)));
        EXPECT_FALSE(withAlpha.bitmapImageRep());
    }
    EXPECT_THROW(tagFromBody<SWFImage>(21, withID({0xFF, 0xD8})), RangeException);

    // Long thin images are real content, within the pixel limit.
    SWFImage thin = tagFromBody<SWFImage>(21, withID(encodeJPEG(17000, 2, 3).full));
    EXPECT_EQ(thin.bitmapWidth(), 17000);
    EXPECT_EQ(thin.bitmapHeight(), 2);
    // The length field announces 9 bytes of image data, but only 2 follow.
    EXPECT_THROW(tagFromBody<SWFImage>(35, concat({withID({9, 0, 0, 0}), {0xFF, 0xD8}})), RangeException);
}

TEST(BitmapJPEG, PNGAndGIFDataInJPEGTagsAreKeptAndDecoded) {
    // These are straight, not premultiplied, colours. The second pixel, 0 255 0 with alpha 128,
    // must come out as 0 128 0 128, and the third, with alpha 0, as all zeros.
    Bytes rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255};
    Bytes png = encodePNG(3, 2, rgba);
    const GifColorType palette[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}};
    // Index 3 is expected to come out fully transparent, and the other indices opaque.
    Bytes gif = encodeGIF(3, 2, {0, 1, 3, 2, 2, 0}, palette);
    struct Case {
        const char *name;
        int code;
        Bytes body;
        Bytes pixels;
    } cases[] = {
        {"PNG", 21, withID(png), {255, 0,  0,  255, 0,  128, 0,  128, 0,  0,  0,  0,
                                  10,  20, 30, 255, 40, 50,  60, 255, 70, 80, 90, 255}},
        {"PNG in JPEG3 without alpha plane",
         35,
         concat({withID({uint8_t(png.size()), uint8_t(png.size() >> 8), 0, 0}), png}),
         {255, 0, 0, 255, 0, 128, 0, 128, 0, 0, 0, 0, 10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255}},
        {"GIF", 21, withID(gif), {255, 0, 0,   255, 0, 255, 0,   255, 0,   0, 0, 0,
                                  0,   0, 255, 255, 0, 0,   255, 255, 255, 0, 0, 255}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SWFImage image = tagFromBody<SWFImage>(c.code, c.body);
        // The ID takes 2 bytes, and JPEG3 adds a 4-byte length, so 6 bytes precede the image data
        // there. The PNG or GIF bytes themselves must be kept unaltered.
        EXPECT_EQ(image.imageData(), withoutFirst(c.body, c.code == 35 ? 6 : 2));
        ASSERT_TRUE(image.bitmapImageRep());
        EXPECT_TRUE(image.bitmapImageRep()->isPremultiplied());
        EXPECT_EQ(pixelsOf(image), c.pixels);
    }
}

TEST(BitmapJPEGTables, KeepsTheTablesUpToTheEndMarker) {
    // An empty body has no table at all, while a body without a start marker has one that is
    // empty. The end marker is looked for at even offsets only, so the five-byte case keeps its
    // two whole pairs and drops the last byte.
    struct Case {
        const char *name;
        Bytes body;
        std::optional<Bytes> table;
    } cases[] = {
        {"usual", {0xFF, 0xD8, 0xFF, 0xDB, 0x01, 0x02, 0xFF, 0xD9}, Bytes{0xFF, 0xD8, 0xFF, 0xDB, 0x01, 0x02}},
        {"empty", {}, std::nullopt},
        {"end marker at an odd offset is not seen", {0xFF, 0xD8, 0x01, 0xFF, 0xD9}, Bytes{0xFF, 0xD8, 0x01, 0xFF}},
        {"no start marker", {0x01, 0x02, 0xFF, 0xD9}, Bytes{}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SWFData data(c.body);
        JPEGTables tables(8, 6, data);
        EXPECT_EQ(tables.encodingTable(), c.table);
        // Writing back returns the complete body, end marker included, whatever was kept as the
        // table.
        EXPECT_EQ(tables.dataRepresentation(), c.body);
    }
}
