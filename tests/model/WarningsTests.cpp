/*
 * Checks that the warning list keeps first-met order, ignores repeats and empty sentences, joins
 * its text with newlines but no trailing one, and is empty again after removal.
 */
#include "model/Warnings.h"

#include <gtest/gtest.h>

TEST(Warnings, EachSentenceOnceInTheOrderMet) {
    Warnings w;
    EXPECT_TRUE(w.isEmpty());
    EXPECT_EQ(w.text(), "");
    w.addWarning("Morph shape 3 was drawn at its start shape.");
    w.addWarning("Sound 7 was left out.");
    w.addWarning("Morph shape 3 was drawn at its start shape.");
    w.addWarning("");
    EXPECT_EQ(w.warnings(),
              (std::vector<std::string>{"Morph shape 3 was drawn at its start shape.", "Sound 7 was left out."}));
    EXPECT_EQ(w.text(), "Morph shape 3 was drawn at its start shape.\nSound 7 was left out.");
    w.removeAllWarnings();
    EXPECT_TRUE(w.isEmpty());
}
