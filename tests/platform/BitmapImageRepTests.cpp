/*
 * Runs a table of sizes and sample counts through isAllowedSize and, for small areas, through
 * bitmapWithSize, which must give a zeroed bitmap or an empty optional.
 */
#include "platform/BitmapImageRep.h"

#include <gtest/gtest.h>

TEST(BitmapImageRep, MadeZeroedWithinThePixelLimit) {
    // The limit lies at 16384 * 16384 = 268435456 pixels, which a single row may hold alone; 16385
    // * 16384 is refused.
    struct Case {
        int width, height, samples;
        bool made;
    } cases[] = {
        {3, 2, 3, true},         {1, 1, 4, true},          {16384, 16384, 3, true},
        {268435456, 1, 3, true}, {16385, 16384, 3, false}, {0, 5, 3, false},
        {5, -1, 4, false},       {2, 2, 1, false},         {65535, 65535, 4, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(BitmapImageRep::isAllowedSize(c.width, c.height) && (c.samples == 3 || c.samples == 4), c.made)
            << c.width << "x" << c.height;
        // Only the small ones are allocated here.
        if (int64_t(c.width) * c.height > 64)
            continue;
        // Rows with a zero or negative side pass the area check above, so their refusal is tested
        // here.
        auto rep = BitmapImageRep::bitmapWithSize(c.width, c.height, c.samples, c.samples == 4);
        ASSERT_EQ(rep.has_value(), c.made) << c.width << "x" << c.height;
        if (!rep)
            continue;
        EXPECT_EQ(rep->bytesPerRow(), c.width * c.samples);
        EXPECT_EQ(rep->bitmapData(), Bytes(size_t(c.width) * c.height * c.samples, 0));
        EXPECT_EQ(rep->size(), (Size{float(c.width), float(c.height)}));
        EXPECT_EQ(rep->hasAlpha(), c.samples == 4);
        EXPECT_EQ(rep->isPremultiplied(), c.samples == 4);
    }
}
