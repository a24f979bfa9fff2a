/*
 * Checks that an FLA writer copies the preferences when it is constructed: later changes to the
 * registered values reach only writers built afterwards, and with nothing registered the three
 * options count as on.
 */
#include "fla/FLA.h"
#include "support/FakePreferences.h"

#include <gtest/gtest.h>

namespace {

TEST(FLAPreferences, AllOnWithNothingRegistered) {
    EXPECT_EQ(FLAPreferences::snapshot(), (FLAPreferences{true, true, true}));
    EXPECT_EQ(FLA(8).preferences(), (FLAPreferences{true, true, true}));
}

TEST(FLAPreferences, TheWriterKeepsWhatWasSetWhenItStarted) {
    FakePreferences fake({{"EnableShapeTween", false}, {"EnableMaskLayer", true}, {"ConvertStaticTextToShape", false}});
    FLA writer(7);
    fake.values["EnableShapeTween"] = true;
    fake.values["EnableMaskLayer"] = false;
    EXPECT_EQ(writer.preferences(), (FLAPreferences{false, true, false}));
    EXPECT_EQ(FLA(7).preferences(), (FLAPreferences{true, false, false}));
}

} // namespace
