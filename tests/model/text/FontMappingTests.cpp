/*
 * Runs FontMapping against small movies built in memory, to check which imported fonts it lists
 * and which substitutes it hands out. The fixture installs its mapping as the shared sink, open
 * announces a movie and then loads it, and parsing reports the imported fonts that texts use. A
 * font is then looked up by movie and ID, or by movie and a key made of its name and source file.
 * The announcement has to come before loading, because it empties the movie's list.
 */
#include "model/MovieTestSupport.h"
#include "model/text/DefineFont.h"
#include "model/text/FontMapping.h"
#include "platform/InstalledFonts.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Movies loaded as the document loads them: announced to the mapping, then parsed with it as the sink.
class FontMappingTest : public ::testing::Test {
protected:
    void SetUp() override { MissingFontSink::setShared(&mapping); }
    // The sink points at a member of the fixture, so it is cleared here, before that member is
    // destroyed.
    void TearDown() override { MissingFontSink::setShared(nullptr); }

    // The movie is on the heap, so its address stays the same when the pointer is returned, and
    // the tests can compare it with latestMovie(). With announce set to false, the mapping first
    // hears of the movie while it is being parsed.
    std::unique_ptr<SWFMovie> open(const std::vector<TestRecord> &records, bool announce = true) {
        auto movie = std::make_unique<SWFMovie>(-1, -1);
        if (announce)
            mapping.setMissingFontsForMovie(*movie);
        // This is an EXPECT because a fatal assertion can be used only in functions that return
        // void.
        EXPECT_TRUE(movie->loadData(fwsMovie(records), true));
        return movie;
    }

    FontMapping mapping;
    const std::string user = InstalledFonts::shared().userFontName();
};

TEST_F(FontMappingTest, EachImportedFontOnceUnderItsKeyMappedToTheUserFont) {
    auto movie = open({importFont("fonts.swf", 3, "Arial"), importFont("lib/v.swf", 4, "Verdana"),
                       textUsing(10, {3, 4, 3}), textUsing(10, {3}), kEnd});
    EXPECT_EQ(mapping.latestMovie(), movie.get());
    // Font 3 is used three times over two texts but is listed once.
    EXPECT_EQ(mapping.missingFontIDs(*movie), (std::vector<int>{3, 4}));
    EXPECT_EQ(mapping.keyForFontWithID(*movie, 3), "Arial (fonts.swf)");
    EXPECT_EQ(mapping.keyForFontWithID(*movie, 4), "Verdana (lib/v.swf)");
    EXPECT_EQ(mapping.keyForFontWithID(*movie, 5), "");
    // An unknown key answers with an empty string, so an empty user font would make the checks
    // below prove nothing.
    EXPECT_FALSE(user.empty());
    EXPECT_EQ(mapping.mappedNameForKey(*movie, "Arial (fonts.swf)"), user);
    EXPECT_EQ(mapping.mappedNameForKey(*movie, "Verdana (lib/v.swf)"), user);
    EXPECT_EQ(mapping.mappedNameForKey(*movie, "Unknown"), "");
    EXPECT_EQ(mapping.defineFontWithID(*movie, 5), nullptr) << "not an imported font";

    // Importing a font is not enough to list it; the report comes from a text that uses it.
    auto plain = open({importFont("fonts.swf", 3, "Arial"), kEnd});
    EXPECT_TRUE(mapping.missingFontIDs(*plain).empty()) << "no text uses it: nothing to map";
}

TEST_F(FontMappingTest, SubstitutesBuiltOnceUntilMappedAgain) {
    auto movie =
        open({importFont("fonts.swf", 3, "Arial"), importFont("fonts.swf", 4, "Tahoma"), textUsing(10, {3, 4}), kEnd});
    const std::string arial = "Arial (fonts.swf)", tahoma = "Tahoma (fonts.swf)";
    mapping.setFontNameForKey(*movie, arial, "DejaVu Sans");
    auto built = mapping.defineFontWithID(*movie, 3);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->ID(), 3);
    EXPECT_EQ(built->fontName(), "DejaVu Sans");
    EXPECT_GT(built->numGlyphs(), 0);
    // Compared by pointer: a second request must return the font already built, not an equal copy.
    EXPECT_EQ(mapping.defineFontWithID(*movie, 3), built) << "kept";
    EXPECT_EQ(mapping.mappedNameForKey(*movie, arial), "DejaVu Sans");

    mapping.setFontNameForKey(*movie, arial, "DejaVu Sans Bold");
    EXPECT_EQ(mapping.mappedNameForKey(*movie, arial), "DejaVu Sans Bold");
    auto rebuilt = mapping.defineFontWithID(*movie, 3);
    // Changing the mapped name has to drop the kept substitute, or the movie would go on showing
    // the old font.
    EXPECT_NE(rebuilt, built);
    EXPECT_EQ(rebuilt->fontName(), "DejaVu Sans Bold");

    mapping.setFontNameForKey(*movie, tahoma, "No Such Font");
    auto none = mapping.defineFontWithID(*movie, 4);
    // A name that is not installed still gives a font, with no glyphs. Null is the answer for an
    // ID that is not listed, as in the test above.
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->numGlyphs(), 0);

    mapping.setUserDefaultFonts(*movie);
    EXPECT_EQ(mapping.mappedNameForKey(*movie, arial), user);
    EXPECT_EQ(mapping.mappedNameForKey(*movie, tahoma), user);
    // Font 4 was built empty a moment ago, so this also shows that resetting to the user font
    // discards substitutes already built.
    EXPECT_EQ(mapping.defineFontWithID(*movie, 4)->fontName(), user);
}

TEST_F(FontMappingTest, EveryOpenMovieKeepsItsOwnList) {
    // Both movies import a font with ID 3, so a lookup by ID alone would mix them up.
    auto first = open({importFont("a.swf", 3, "Arial"), textUsing(10, {3}), kEnd});
    mapping.setFontNameForKey(*first, "Arial (a.swf)", "DejaVu Sans");
    auto second = open({importFont("b.swf", 3, "Times"), textUsing(10, {3}), kEnd});
    mapping.setFontNameForKey(*second, "Times (b.swf)", "DejaVu Serif");

    EXPECT_EQ(mapping.latestMovie(), second.get());
    EXPECT_EQ(mapping.missingFontIDs(*first), std::vector<int>{3}) << "loading another movie keeps this list";
    EXPECT_EQ(mapping.keyForFontWithID(*first, 3), "Arial (a.swf)");
    EXPECT_EQ(mapping.keyForFontWithID(*second, 3), "Times (b.swf)");
    EXPECT_EQ(mapping.defineFontWithID(*first, 3)->fontName(), "DejaVu Sans");
    EXPECT_EQ(mapping.defineFontWithID(*second, 3)->fontName(), "DejaVu Serif");

    // Reloading the first (a revert) empties its list only; closing the second drops its list.
    mapping.setMissingFontsForMovie(*first);
    // Announcing a movie again makes it the latest, even though another was loaded after it.
    EXPECT_EQ(mapping.latestMovie(), first.get());
    EXPECT_TRUE(mapping.missingFontIDs(*first).empty());
    EXPECT_EQ(mapping.mappedNameForKey(*first, "Arial (a.swf)"), "");
    EXPECT_EQ(mapping.mappedNameForKey(*second, "Times (b.swf)"), "DejaVu Serif");
    mapping.removeMovie(*second);
    // A removed movie can still be asked about and answers with an empty list.
    EXPECT_TRUE(mapping.missingFontIDs(*second).empty());
    EXPECT_EQ(mapping.latestMovie(), first.get());
}

TEST_F(FontMappingTest, AMovieNobodyAnnouncedGetsItsListOnItsFirstReport) {
    auto announced = open({kEnd});
    auto tool = open({importFont("a.swf", 7, "Arial"), textUsing(10, {7}), kEnd}, false);
    EXPECT_EQ(mapping.missingFontIDs(*tool), std::vector<int>{7});
    // Only the announcement moves latestMovie(); a report from another movie adds a list but
    // leaves it alone.
    EXPECT_EQ(mapping.latestMovie(), announced.get());
    EXPECT_EQ(mapping.mappedNameForKey(*tool, "Arial (a.swf)"), user);
}

} // namespace
