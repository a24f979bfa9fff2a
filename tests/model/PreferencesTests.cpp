/*
 * Checks how PreferencesAccess answers for a switch: from the registered provider when that holds
 * a boolean under the key, and otherwise with the caller's fallback, which is true when left out.
 */
#include "support/FakePreferences.h"

#include <gtest/gtest.h>

TEST(Preferences, SwitchesAreOnWithNothingRegistered) {
    // A provider still registered by another test would stop this one here.
    ASSERT_EQ(PreferencesAccess::shared(), nullptr);
    EXPECT_TRUE(PreferencesAccess::boolForKey("EnableShapeTween"));
    EXPECT_FALSE(PreferencesAccess::boolForKey("EnableShapeTween", false));
}

TEST(Preferences, RegisteredValuesAnswerAndOthersFallBack) {
    // Constructing the fake also registers it, as the next line checks.
    FakePreferences fake({{"EnableMaskLayer", false}, {"ConvertStaticTextToShape", true}, {"Name", std::string("x")}});
    EXPECT_EQ(PreferencesAccess::shared(), &fake);
    struct Case {
        const char *key;
        bool fallback, expected;
    } cases[] = {
        {"EnableMaskLayer", true, false},
        {"ConvertStaticTextToShape", false, true},
        {"Name", true, true}, // not a switch
        {"Name", false, false},
        {"Unknown", true, true},
        {"Unknown", false, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PreferencesAccess::boolForKey(c.key, c.fallback), c.expected) << c.key << " " << c.fallback;
    EXPECT_EQ(fake.objectForKey("Name"), PreferenceValue(std::string("x")));
}
