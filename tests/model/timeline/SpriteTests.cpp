/*
 * Loads small movies built in memory and checks how their sprites are read, nested, put into
 * layers and written back. Each test passes records to loadMovie, fetches sprites with
 * symbolWithID and compares what they hold with what the bytes should give. Damaged and very deep
 * input is covered too: the records before a cut are kept, and a sprite that cannot be read as one
 * stays a plain tag.
 */
#include "model/MovieTestSupport.h"
#include "model/SWFMovie.h"
#include "model/sound/SoundStreamHead.h"
#include "model/timeline/DefineSprite.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(Sprite, WritesBackItsIDFrameCountAndRecords) {
    const std::vector<TestRecord> records = {kPlace, kShowFrame, kEnd};
    // A declared count of 0 is read as one frame, and that corrected count is written: the
    // expected bytes use frames, not declared. A count of 3 stays 3 although the records show only
    // one frame, so the count is not taken from the ShowFrame records.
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

TEST(Sprite, RecordsEndWithTheBodyOrAtACutRecord) {
    // A placement record claiming 255 bytes that the body does not hold.
    const Bytes cut = fromHex("bf 06 ff 00 00 00 01");
    const struct {
        const char *name;
        Bytes body;
        std::vector<int> codes;      // of sprite 2
        std::vector<int> innerCodes; // of sprite 3, when sprite 2 holds it
    } cases[] = {
        {"no End record", spriteBody(2, 2, {kPlace, kShowFrame, kShowFrame}), {26, 1, 1}, {}},
        {"only the ID and the frame count", spriteBody(2, 2, {}), {}, {}},
        {"a record cut inside the body", concat({spriteBody(2, 2, {kPlace, kShowFrame}), cut}), {26, 1}, {}},
        {"a header cut inside the body", concat({spriteBody(2, 2, {kPlace}), fromHex("bf")}), {26}, {}},
        {"nested without End records", spriteBody(2, 2, {{39, spriteBody(3, 1, {kPlace})}, kShowFrame}), {39, 1}, {26}},
        {"nested of only the ID and the frame count",
         spriteBody(2, 2, {{39, spriteBody(3, 1, {})}, kShowFrame, kEnd}),
         {39, 1, 0},
         {}},
        {"nested with a cut record", spriteBody(2, 2, {{39, concat({spriteBody(3, 1, {kPlace}), cut})}}), {39}, {26}},
    };
    // Adds code 0, the End record, only where it is missing: {26, 1, 1} becomes {26, 1, 1, 0},
    // while {39, 1, 0} stays as it is. The test for empty comes first because back() needs an
    // element.
    auto withEnd = [](std::vector<int> codes) {
        if (codes.empty() || codes.back() != 0)
            codes.push_back(0);
        return codes;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto movie = loadMovie({{39, c.body}, kShowFrame, kEnd});
        // The damage stays inside the sprite's body: the movie still finds its own ShowFrame and
        // End after it.
        EXPECT_EQ(codes(*movie), (std::vector<int>{39, 1, 0}));
        auto *sprite = dynamic_cast<DefineSprite *>(movie->symbolWithID(2));
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->frameCount(), 2);
        EXPECT_EQ(codes(*sprite), c.codes);
        // Only a placement makes a layer here; ShowFrame records and nested definitions make none.
        bool places = std::find(c.codes.begin(), c.codes.end(), 26) != c.codes.end();
        EXPECT_EQ(sprite->layerCount(), places ? 1u : 0u);
        auto *inner = dynamic_cast<DefineSprite *>(movie->symbolWithID(3));
        // Sprite 3 exists just in the cases where sprite 2 starts with a definition. The size test
        // keeps codes[0] from being read on an empty list.
        EXPECT_EQ(inner != nullptr, c.codes.size() > 0 && c.codes[0] == 39);
        if (inner) {
            EXPECT_EQ(codes(*inner), c.innerCodes);
            EXPECT_EQ(inner->layerCount(), c.innerCodes.empty() ? 0u : 1u);
        }

        // Written back, every sprite has its End record and reads the same.
        auto again = loadMovie(movie->dataRepresentationForTimeline(0));
        auto *reread = dynamic_cast<DefineSprite *>(again->symbolWithID(2));
        ASSERT_NE(reread, nullptr);
        EXPECT_EQ(codes(*reread), withEnd(c.codes));
        EXPECT_EQ(reread->frameCount(), 2);
        if (inner) {
            auto *innerAgain = dynamic_cast<DefineSprite *>(again->symbolWithID(3));
            ASSERT_NE(innerAgain, nullptr);
            EXPECT_EQ(codes(*innerAgain), withEnd(c.innerCodes));
        }
    }
}

TEST(Sprite, ABodyTooShortForItsHeaderStaysAPlainTag) {
    auto movie = loadMovie({{39, fromHex("02 00 01")}, kShowFrame, kEnd});
    ASSERT_EQ(movie->tags().size(), 3u);
    const SWFTag &kept = *movie->tags()[0];
    // typeid on the reference gives the dynamic type, so this asks for exactly SWFTag. A
    // dynamic_cast would also accept a derived class.
    EXPECT_EQ(typeid(kept), typeid(SWFTag));
    EXPECT_EQ(toHex(kept.dataRepresentation()), "02 00 01") << "written back unchanged";
    EXPECT_EQ(movie->symbolWithID(2), nullptr);
}

TEST(Sprite, NestingIsReadToABoundedDepth) {
    // Sprite n holds sprite n + 1; the innermost is empty.
    const int levels = SWFTagParser::MaxSpriteDepth + 2;
    // The nest is built from the inside out, each step wrapping the record made before it. With a
    // limit of d there are d + 2 sprites, so the last two must be missing from the library.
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
    // The sprite at the limit still holds its child, but as an unread tag of code 39, so the
    // deeper content is kept in the tree.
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
    // The sprite's head takes the first item key, and the next key must stay empty. Together these
    // show that the movie's own head, read after it, used up no key.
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
