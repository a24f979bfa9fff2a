/*
 * Builds filter lists from hex byte strings, reads them through SWFData into a FilterList, and
 * checks both the parsed objects and the bytes written back. Each constant holds one filter as its
 * id byte followed by its body. list() puts the count byte in front, and readList() parses the
 * result and can report where the reader stopped. The tests then cover round trips, field values,
 * ids with no known filter, rounding, empty lists and input that ends early.
 */
#include "model/filters/FilterList.h"
#include "platform/PlatformException.h"

#include "TestBytes.h"

#include <gtest/gtest.h>

namespace {

constexpr const char *kBlur = "01 00800500 00000100 18";                                       // 5.5, 1.0, 3 passes
// The last byte e2 is 111 00010 in binary: three flags, then five bits of passes.
constexpr const char *kGlow = "02 ff000080 00000200 00000200 0001 e2";                         // all flags, 2 passes
// Numbers are little-endian 16.16, so 0000d3ff is 0xffd30000, or -2949120 / 65536 = -45.
constexpr const char *kDropShadow = "00 000000ff 00000400 00000400 0000d3ff 00000400 0001 21"; // angle -45
constexpr const char *kBevel = "03 000000ff ffffffff 00000400 00000400 00002d00 00000400 0001 91";
constexpr const char *kGradientGlowEmpty = "04 00 00000400 00000400 00002d00 00000400 0001 b2";
// Two colours come first, then one ratio byte for each; the strength 8000 is 8.8 fixed point,
// 0x0080 / 256 = 0.5.
constexpr const char *kGradientBevel = "07 02 ff000000 00ff00ff 00 ff 00000400 00000400 00000000 00000400 8000 41";
constexpr const char *kConvolution = "05 03 03 0000803f 00000000 0000803f 00000000 00000000 00000000 0000803f 00000000 "
                                     "00000000 00000000 0000803f 80808080 03";
// One dimension is 0, so 0 x 3 gives no matrix values and the colour follows the two floats
// directly.
constexpr const char *kConvolutionNoMatrix = "05 00 03 0000803f 00000000 ff0000ff 02";

// The count is a single byte, so a list passed here must hold at most 255 filters.
Bytes list(std::initializer_list<const char *> filters) {
    Bytes out{static_cast<uint8_t>(filters.size())};
    for (const char *f : filters) {
        Bytes b = fromHex(f);
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

// The end position lets a caller tell a filter that was read whole from one that left bytes
// behind.
FilterList readList(const Bytes &bytes, uint32_t *end = nullptr) {
    SWFData data(bytes);
    FilterList filters(data);
    if (end)
        *end = data.position();
    return filters;
}

} // namespace

TEST(FilterList, EveryFilterKindRoundTrips) {
    for (const char *f :
         {kBlur, kGlow, kDropShadow, kBevel, kGradientGlowEmpty, kGradientBevel, kConvolution, kConvolutionNoMatrix}) {
        // A list of one filter ties a failure to its kind.
        Bytes bytes = list({f});
        uint32_t end = 0;
        FilterList filters = readList(bytes, &end);
        EXPECT_EQ(end, bytes.size()) << f;
        ASSERT_EQ(filters.numberOfFilters(), 1u) << f;
        EXPECT_EQ(toHex(filters.dataRepresentation()), toHex(bytes));
    }
    // Read back to back, a body consumed at the wrong length would make the next filter's id come
    // from the wrong byte.
    Bytes all = list({kBlur, kGlow, kDropShadow, kBevel, kGradientGlowEmpty, kGradientBevel, kConvolution});
    EXPECT_EQ(toHex(readList(all).dataRepresentation()), toHex(all));
}

TEST(FilterList, FieldsLandInTheirClasses) {
    // The order here fixes the indexes used below. A cast to the wrong class throws std::bad_cast,
    // so each cast also checks the kind that was built.
    FilterList filters = readList(list({kBlur, kGlow, kDropShadow, kBevel, kGradientBevel, kConvolution}));
    const auto &f = *filters.filters();

    auto &blur = dynamic_cast<BlurFilter &>(*f[0]);
    EXPECT_EQ(blur.type(), 1);
    EXPECT_FLOAT_EQ(blur.blurX(), 5.5f);
    EXPECT_EQ(blur.passes(), 3);

    auto &glow = dynamic_cast<GlowFilter &>(*f[1]);
    EXPECT_EQ(glow.color(), Color::colorWithDeviceRed(1, 0, 0, 128 / 255.0f));
    EXPECT_FLOAT_EQ(glow.strength(), 1.0f);
    // One sum covers three flags: with each at 0 or 1, it reaches 3 only if all are set.
    EXPECT_EQ(glow.innerMode() + glow.knockout() + glow.compositeSource(), 3);
    EXPECT_EQ(glow.passes(), 2);

    auto &shadow = dynamic_cast<DropShadowFilter &>(*f[2]);
    EXPECT_FLOAT_EQ(shadow.angle(), -45.0f);
    EXPECT_FLOAT_EQ(shadow.distance(), 4.0f);
    EXPECT_EQ(shadow.compositeSource(), 1);
    EXPECT_EQ(shadow.innerMode(), 0);

    auto &bevel = dynamic_cast<BevelFilter &>(*f[3]);
    EXPECT_EQ(bevel.color(), Color::colorWithDeviceRed(0, 0, 0, 1));
    EXPECT_EQ(bevel.highlightColor(), Color::colorWithDeviceRed(1, 1, 1, 1));
    // 0x91 is 1001 0001 in binary: the two flags set are innerMode and onTop, and the low four
    // bits give 1 pass.
    EXPECT_EQ(bevel.onTop(), 1);
    EXPECT_EQ(bevel.innerMode(), 1);
    EXPECT_EQ(bevel.passes(), 1);

    auto &gradient = dynamic_cast<GradientBevelFilter &>(*f[4]);
    EXPECT_EQ(gradient.numColors(), 2u);
    EXPECT_EQ(gradient.gradientRatios(), (std::vector<int>{0, 255}));
    EXPECT_EQ(gradient.gradientColors()[1], Color::colorWithDeviceRed(0, 1, 0, 1));
    // A gradient keeps its colours in gradientColors(), so the single colour has no value.
    EXPECT_FALSE(gradient.color().has_value());
    EXPECT_FLOAT_EQ(gradient.strength(), 0.5f);

    auto &convolution = dynamic_cast<ConvolutionFilter &>(*f[5]);
    EXPECT_EQ(convolution.matrix(), (std::vector<float>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(convolution.clamp(), 1);
    EXPECT_EQ(convolution.preserveAlpha(), 1);
}

TEST(FilterList, UnknownIdCountsAndIsSkipped) {
    // The count says 3, but id 09 has no body here: it uses up one of the three and reading goes
    // on at the very next byte, the glow's id. The list written back therefore counts 2.
    Bytes bytes = fromHex(std::string("03 ") + kBlur + " 09 " + kGlow);
    FilterList filters = readList(bytes);
    ASSERT_EQ(filters.numberOfFilters(), 2u);
    EXPECT_EQ(toHex(filters.dataRepresentation()), toHex(list({kBlur, kGlow})));
}

TEST(FilterList, FixedValuesKeepFourDecimals) {
    // A fraction of 1/65536 reads as 0 and so writes back as 0.
    FilterList filters = readList(fromHex("01 01 01000000 00000100 08"));
    EXPECT_EQ(dynamic_cast<BlurFilter &>(*(*filters.filters())[0]).blurX(), 0.0f);
    EXPECT_EQ(toHex(filters.dataRepresentation()), "01 01 00 00 00 00 00 00 01 00 08");
}

TEST(FilterList, EmptyAndRemovedLists) {
    FilterList empty = readList(fromHex("00"));
    // A list read with a count of 0 has a filters() container that is empty, not null.
    ASSERT_NE(empty.filters(), nullptr);
    EXPECT_EQ(toHex(empty.dataRepresentation()), "00");

    FilterList filters = readList(list({kBlur}));
    filters.removeFilterAtIndex(0);
    // Removing the last filter leaves filters() null, unlike the empty list above, yet the count
    // and the written bytes are the same for both.
    EXPECT_EQ(filters.filters(), nullptr);
    EXPECT_EQ(filters.numberOfFilters(), 0u);
    EXPECT_EQ(toHex(filters.dataRepresentation()), "00");
    // Adding must work from the null state too, where there is no container to append to.
    filters.addFilter(std::make_unique<BlurFilter>(1));
    EXPECT_EQ(filters.numberOfFilters(), 1u);
}

TEST(FilterList, TruncatedBodiesRaise) {
    for (const char *f : {kBlur, kBevel, kGradientBevel, kConvolution}) {
        Bytes bytes = list({f});
        // Only the final flags byte is lost, so the reader gets through every earlier field before
        // it must raise.
        bytes.pop_back();
        EXPECT_THROW(readList(bytes), RangeException) << f;
    }
    // A matrix size far beyond the bytes that remain is refused before anything is allocated.
    EXPECT_THROW(readList(fromHex("01 05 ff ff 00000000 00000000")), RangeException);
}
