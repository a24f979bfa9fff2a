/*
 * Loads small movies built from raw tag records and checks what the parser makes of them: the
 * frame a placement falls on, the raw bodies that are kept, the movie-wide settings, the split
 * between a sprite and its movie, and the fonts reported missing. Each test hands loadMovie a list
 * of code and body pairs and then compares objects by pointer with entries of tags(), so the order
 * of that list fixes the indices used further down. The font test also relies on a shared sink
 * that must be set before loading.
 */
#include "MovieTestSupport.h"
#include "model/ControlTags.h"
#include "model/ImportAssets.h"
#include "model/SWFMovie.h"
#include "model/text/DefineText.h"
#include "model/text/MissingFontSink.h"
#include "model/timeline/DefineSprite.h"
#include "model/timeline/PlaceObject.h"
#include "model/timeline/RemoveObject.h"
#include "model/timeline/SWFDoAction.h"
#include "model/timeline/SWFDoInitAction.h"

#include <gtest/gtest.h>

namespace {

TEST(TagParser, PlacementsLandOnTheParsersFrame) {
    auto movie = loadMovie({kShowFrame, kPlace, kShowFrame, kEnd});
    ZezazLayer *layer = movie->layerAtDepth(1);
    ASSERT_EQ(layer->frames().size(), 2u);
    EXPECT_EQ(layer->frames()[0]->number(), 0);
    // Nothing is placed at this depth when frame 0 is shown, yet the layer starts there with a
    // RemoveObject; the placement read after the first ShowFrame belongs to frame 1.
    EXPECT_NE(dynamic_cast<RemoveObject *>(layer->frames()[0]->object().get()), nullptr);
    EXPECT_EQ(layer->frames()[1]->number(), 1);
    EXPECT_EQ(layer->frames()[1]->object(), movie->tags()[1]);
}

TEST(TagParser, CodesWithoutClassKeepTheirBody) {
    auto movie = loadMovie({{90, fromHex("01 02 03")}, {91, {}}, {3, fromHex("04 00")}, kEnd});
    ASSERT_EQ(movie->tags().size(), 4u);
    const struct {
        int code;
        const char *body;
        bool hasBody;
    } expected[] = {{90, "01 02 03", true}, {91, "", false}, {3, "04 00", true}};
    for (size_t i = 0; i < std::size(expected); ++i) {
        const SWFTag &tag = *movie->tags()[i];
        // typeid on the reference gives the dynamic type, so a subclass of SWFTag fails here,
        // where a dynamic_cast would let it pass.
        EXPECT_EQ(typeid(tag), typeid(SWFTag));
        EXPECT_EQ(tag.type(), expected[i].code);
        // An empty body is kept as no value at all: code 91 has nothing in data() but still writes
        // as zero bytes.
        EXPECT_EQ(tag.data().has_value(), expected[i].hasBody);
        EXPECT_EQ(toHex(tag.dataRepresentation()), expected[i].body);
    }
}

TEST(TagParser, MovieWideSettings) {
    auto movie = loadMovie({{9, fromHex("10 20 30")},
                            {58, fromHex("61 00")},
                            {64, fromHex("00 00 62 00")},
                            {24, {}},
                            emptySprite(5),
                            {56, fromHex("02 00 05 00 61 00 09 00 62 00")},
                            kEnd});
    ASSERT_TRUE(movie->backgroundColor());
    EXPECT_EQ(movie->tagSetBackgroundColor(), movie->tags()[0].get());
    EXPECT_TRUE(movie->shouldEnableDebug());
    // Tags 58 and 64 are both debugger tags; the later one, at index 2, is the one the movie
    // returns.
    EXPECT_EQ(movie->enableDebugger(), movie->tags()[2].get());
    EXPECT_TRUE(movie->shouldProtect());
    EXPECT_EQ(movie->protect(), movie->tags()[3].get());
    auto *sprite = dynamic_cast<SWFSymbol *>(movie->symbolWithID(5));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->identifier(), "a");
    // The export tag names ID 9 too, but no tag defines 9, and a name alone creates no symbol.
    EXPECT_EQ(movie->symbolWithID(9), nullptr);
    EXPECT_FALSE(movie->identifier()) << "the movie is not named by an export";
}

TEST(TagParser, SpriteTagsUseTheMoviesVersionAndLibrary) {
    TestRecord sprite = {39, spriteBody(4, 2, {kPlace, emptySprite(6), {12, fromHex("00")}, kShowFrame, kEnd})};
    auto movie = loadMovie({sprite, {59, fromHex("04 00 00")}, kShowFrame, kEnd}, 9);
    auto *defined = dynamic_cast<DefineSprite *>(movie->symbolWithID(4));
    ASSERT_NE(defined, nullptr);
    ASSERT_EQ(defined->tags().size(), 5u);
    for (const auto &tag : defined->tags())
        EXPECT_EQ(tag->version(), 9) << tag->type();
    EXPECT_EQ(movie->symbolWithID(6), defined->tags()[1].get()) << "definitions inside sprites go to the movie";
    EXPECT_EQ(defined->layerAtDepth(1)->frames().size(), 1u);
    EXPECT_EQ(movie->layerCount(), 0u) << "the sprite's placement is its own";

    auto *action = dynamic_cast<SWFDoAction *>(defined->tags()[2].get());
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->timeline(), defined);
    EXPECT_EQ(action->position(), 1);
    auto *init = dynamic_cast<SWFDoInitAction *>(movie->tags()[1].get());
    ASSERT_NE(init, nullptr);
    // Tag 59 stands in the movie's list, but its first two bytes name sprite 4, so it lands on
    // that sprite's init action layer.
    ZezazLayer *initLayer = defined->layerAtDepth(SWFTimeline::InitActionLayerDepth);
    ASSERT_EQ(initLayer->frames().size(), 1u);
    EXPECT_EQ(initLayer->frames()[0]->actions(), movie->tags()[1]);
    EXPECT_EQ((SWFTimeline::Tags{defined->tags()[2], movie->tags()[1]}), movie->actionTags());
}

struct RecordingFontSink : MissingFontSink {
    // Borrowed pointers into the movie's library, valid only while the movie lives.
    std::vector<const ImportAssets *> reported;
    void addMissingFont(const SWFMovie &, const ImportAssets &definition) override { reported.push_back(&definition); }
    std::shared_ptr<DefineFont> defineFontWithID(const SWFMovie &, int) override { return nullptr; }
};

TEST(TagParser, TextsReportTheFontsTheMovieOnlyImports) {
    RecordingFontSink sink;
    MissingFontSink::setShared(&sink);
    // Font 3 imported from "a"; a text whose two records select it, a third record that selects nothing.
    const TestRecord import = {57, fromHex("61 00 01 00 03 00 66 00")};
    // Each run 88 03 00 0c 00 00 is one record: flags with a font, font 3, height 12, no glyphs.
    const TestRecord text = {11, fromHex("01 00 00 00 00 00 88 03 00 0c 00 00 88 03 00 0c 00 00 00")};
    auto movie = loadMovie({import, text, kEnd});
    // Cleared before the first assertion, because a failing ASSERT returns at once and would leave
    // the shared pointer aimed at a dead local.
    MissingFontSink::setShared(nullptr);
    auto *font = dynamic_cast<ImportAssets *>(movie->symbolWithID(3));
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->isFontSymbol());
    // One report for each record that selects the font, so the same import appears twice.
    EXPECT_EQ(sink.reported, (std::vector<const ImportAssets *>{font, font}));
    ASSERT_NE(dynamic_cast<DefineText *>(movie->symbolWithID(1)), nullptr) << "the text is in the library";
}

} // namespace
