/*
 * Checks how a colour transform changes a colour, how two transforms combine, and how they
 * compare. Transforms are built from four multipliers and four add terms, the adds on a 0 to 255
 * scale and colours on 0 to 1.
 */
#include "model/io/SWFColorTransform.h"

#include <gtest/gtest.h>

namespace {

SWFColorTransform cxform(float rm, float gm, float bm, float am, int ra, int ga, int ba, int aa) {
    return SWFColorTransform(SWFColorTransformStruct{rm, gm, bm, am, ra, ga, ba, aa});
}

} // namespace

// Each channel becomes value * multiplier + add / 255, held to 0 to 1: red 0.75 * 2 = 1.5 gives 1,
// and green 0 + 51 / 255 gives 0.2.
TEST(SWFColorTransform, TransformColor) {
    struct Case {
        SWFColorTransform transform;
        Color in, out;
    } cases[] = {
        {{}, {0.2f, 0.4f, 0.6f, 1}, {0.2f, 0.4f, 0.6f, 1}},
        // Alpha below 1 under the identity: the alpha multiplier 1.0 leaves red, green and blue.
        {{}, {0.2f, 0.4f, 0.6f, 0.5f}, {0.2f, 0.4f, 0.6f, 0.5f}},
        {cxform(2, 1, 1, 1, 0, 0, 0, 0), {0.75f, 0, 0, 1}, {1, 0, 0, 1}},
        {cxform(1, 1, 1, 1, 255, 0, 0, 0), {0.5f, 0, 0, 1}, {1, 0, 0, 1}},
        {cxform(1, 1, 1, 1, -255, 0, 0, 0), {0.5f, 0, 0, 1}, {0, 0, 0, 1}},
        // Alpha comes out below 1, so red, green and blue take the alpha multiplier too.
        {cxform(1, 1, 1, 0.5f, 0, 0, 0, 0), {0.2f, 0.4f, 0.6f, 1}, {0.1f, 0.2f, 0.3f, 0.5f}},
        {cxform(1, 1, 1, 1, 0, 51, 0, 0), {0.3f, 0, 0.7f, 1}, {0.3f, 0.2f, 0.7f, 1}},
        // An add term that takes alpha off 1 makes the (unit) multiplier apply; nothing changes but alpha.
        {cxform(1, 1, 1, 1, 0, 0, 0, -51), {0.3f, 0, 0.7f, 1}, {0.3f, 0, 0.7f, 0.8f}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.transform.transformColor(c.in), c.out) << c.transform << " on " << c.in;
}

// Add terms are summed without being scaled by the other multiplier: 10 + 20 = 30, not 10 * 0.5 +
// 20 = 25. That is why both orders agree.
TEST(SWFColorTransform, AppendMultipliesAndAddsInEitherOrder) {
    SWFColorTransform a = cxform(0.5f, 0.5f, 0.5f, 0.5f, 10, 10, 10, 10);
    SWFColorTransform b = cxform(0.5f, 0.5f, 0.5f, 0.5f, 20, 20, 20, 20);
    SWFColorTransform expected = cxform(0.25f, 0.25f, 0.25f, 0.25f, 30, 30, 30, 30);
    // Appending changes the transform in place, so copies keep a and b intact for the second call.
    SWFColorTransform ab = a, ba = b;
    ab.appendColorTransform(b);
    ba.appendColorTransform(a);
    EXPECT_TRUE(ab.isEqualToColorTransform(expected)) << ab;
    EXPECT_TRUE(ba.isEqualToColorTransform(expected)) << ba;
}

TEST(SWFColorTransform, IdentityAndEqualityAreExact) {
    SWFColorTransform identity;
    EXPECT_TRUE(identity.isIdentity());
    EXPECT_TRUE(identity.isEqualToColorTransform(SWFColorTransform()));
    // A multiplier off by 0.0001 already counts as different, so no tolerance may be added to
    // either comparison.
    SWFColorTransform near = cxform(1.0001f, 1, 1, 1, 0, 0, 0, 0);
    EXPECT_FALSE(near.isIdentity());
    EXPECT_FALSE(near.isEqualToColorTransform(identity));
    // Only the last of the eight terms differs, so a comparison that left out the alpha add would
    // fail here.
    SWFColorTransform add = cxform(1, 1, 1, 1, 0, 0, 0, 1);
    EXPECT_FALSE(add.isIdentity());
    EXPECT_FALSE(add.isEqualToColorTransform(identity));
}
