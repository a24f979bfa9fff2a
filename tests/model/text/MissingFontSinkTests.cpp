/*
 * Checks that MissingFontSink::substituteFont asks the registered sink, passing it the movie and
 * the font ID, and gives null when no sink is registered or the sink has no answer. The registered
 * sink is state shared by both tests, so the test that sets it has to clear it again.
 */
#include "model/MovieTestSupport.h"
#include "model/SWFMovie.h"
#include "model/text/DefineFont.h"
#include "model/text/MissingFontSink.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// Answers a font of its own per movie, named after the movie's entry.
struct PerMovieSink : MissingFontSink {
    std::map<const SWFMovie *, std::string> names;
    void addMissingFont(const SWFMovie &, const ImportAssets &) override {}
    std::shared_ptr<DefineFont> defineFontWithID(const SWFMovie &movie, int fontID) override {
        auto it = names.find(&movie);
        if (it == names.end())
            return nullptr;
        auto font = std::make_shared<DefineFont>(48, 6);
        font->setID(fontID);
        font->setFontName(it->second);
        return font;
    }
};

TEST(MissingFontSink, NoSubstituteWithNothingRegistered) {
    ASSERT_EQ(MissingFontSink::shared(), nullptr);
    auto movie = loadMovie(std::vector<TestRecord>{kEnd});
    EXPECT_EQ(MissingFontSink::substituteFont(*movie, 1), nullptr);
}

TEST(MissingFontSink, TheRegisteredSinkAnswersPerMovie) {
    auto a = loadMovie(std::vector<TestRecord>{kEnd}), b = loadMovie(std::vector<TestRecord>{kEnd}),
         c = loadMovie(std::vector<TestRecord>{kEnd});
    PerMovieSink sink;
    sink.names = {{a.get(), "A"}, {b.get(), "B"}};
    MissingFontSink::setShared(&sink);
    auto fromA = MissingFontSink::substituteFont(*a, 7), fromB = MissingFontSink::substituteFont(*b, 7);
    auto fromC = MissingFontSink::substituteFont(*c, 7);
    // Cleared before the first ASSERT, because a failing ASSERT returns from the test at once and
    // would leave the shared pointer aimed at a destroyed local sink.
    MissingFontSink::setShared(nullptr);
    ASSERT_NE(fromA, nullptr);
    ASSERT_NE(fromB, nullptr);
    EXPECT_EQ(fromA->fontName(), "A");
    EXPECT_EQ(fromB->fontName(), "B");
    EXPECT_EQ(fromA->ID(), 7);
    EXPECT_EQ(fromC, nullptr);
}

} // namespace
