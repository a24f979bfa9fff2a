#include "model/MovieTestSupport.h"
#include "model/SWFMovie.h"
#include "model/sound/SoundStreamHead.h"
#include "model/timeline/DefineSprite.h"

#include <gtest/gtest.h>

namespace {

TEST(Sprite, WritesBackItsIDFrameCountAndRecords) {
    const std::vector<TestRecord> records = {kPlace, kShowFrame, kEnd};
    for (auto [declared, frames] : {std::pair{0, 1}, {3, 3}}) {
        auto movie = loadMovie({{39, spriteBody(2, declared, records)}, kEnd});
        auto *sprite = dynamic_cast<DefineSprite *>(movie->symbolWithID(2));
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->frameCount(), frames);
        EXPECT_EQ(sprite->minimumFileFormat(), 3);
        EXPECT_EQ(sprite->parentTimeline(), movie.get());
        EXPECT_EQ(sprite->layerCount(), 1u);
        EXPECT_EQ(toHex(sprite->dataRepresentation()), toHex(spriteBody(2, frames, records)));
    }
}

TEST(Sprite, RecordsEndingBeforeTheEndTagFailTheWholeSprite) {
    Bytes body = spriteBody(2, 1, {emptySprite(3), kPlace});
    auto movie = loadMovie({{39, body}, kShowFrame, kEnd});
    ASSERT_EQ(movie->tags().size(), 3u);
    const SWFTag &kept = *movie->tags()[0];
    EXPECT_EQ(typeid(kept), typeid(SWFTag));
    EXPECT_EQ(toHex(kept.dataRepresentation()), toHex(body)) << "written back unchanged";
    EXPECT_EQ(movie->symbolWithID(2), nullptr);
    auto *inner = dynamic_cast<DefineSprite *>(movie->symbolWithID(3));
    ASSERT_NE(inner, nullptr) << "definitions read before the failure stay";
    ASSERT_NE(inner->parentTimeline(), nullptr);
    EXPECT_EQ(inner->parentTimeline()->ID(), 2) << "the failed sprite outlives what points back at it";
}

TEST(Sprite, NestingIsReadToABoundedDepth) {
    // Sprite n holds sprite n + 1; the innermost is empty.
    const int levels = SWFTagParser::MaxSpriteDepth + 2;
    TestRecord record = emptySprite(levels);
    for (int id = levels - 1; id >= 1; --id)
        record = {39, spriteBody(id, 1, {record, kEnd})};
    auto movie = loadMovie({record, kEnd});
    for (int id = 1; id <= levels; ++id) {
        bool read = id <= SWFTagParser::MaxSpriteDepth;
        auto *sprite = dynamic_cast<DefineSprite *>(movie->symbolWithID(id));
        EXPECT_EQ(sprite != nullptr, read) << id;
        if (sprite) {
            EXPECT_EQ(sprite->mainMovie(), movie.get()) << "every level finds the movie, " << id;
        }
    }
    auto *deepest = dynamic_cast<DefineSprite *>(movie->symbolWithID(SWFTagParser::MaxSpriteDepth));
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(typeid(*deepest->tags()[0]), typeid(SWFTag));
    EXPECT_EQ(deepest->tags()[0]->type(), 39);
}

TEST(Sprite, StreamSoundBecomesALibraryItemOnItsFirstFrame) {
    // An MP3 stream head and one block with four bytes of frame data.
    const TestRecord head = {18, fromHex("0e 2e 80 04 00 00")};
    const TestRecord block = {19, fromHex("80 04 00 00 ff fb 90 00")};
    auto movie = loadMovie({{39, spriteBody(2, 1, {head, block, kShowFrame, kEnd})}, head, kShowFrame, kEnd});
    auto *sprite = dynamic_cast<DefineSprite *>(movie->symbolWithID(2));
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->soundStreamHead(), nullptr);
    EXPECT_EQ(movie->symbolWithID(SWFMovie::FirstItemKey), sprite->soundStreamHead());
    ZezazLayer *sounds = sprite->layerAtDepth(SWFTimeline::SoundLayerDepth);
    ASSERT_EQ(sounds->frames().size(), 1u);
    EXPECT_EQ(sounds->frames()[0]->soundStreamHead().get(), sprite->soundStreamHead());
    // The movie's own head has no blocks, so no playable sound: kept by the movie, not in the library.
    ASSERT_NE(movie->soundStreamHead(), nullptr);
    EXPECT_EQ(movie->symbolWithID(SWFMovie::FirstItemKey + 1), nullptr);
    EXPECT_EQ(movie->layerCount(), 0u);
}

} // namespace
