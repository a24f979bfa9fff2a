#include "fla/PageFixtures.h"
#include "model/shapes/DefineMorphShape.h"
#include "model/shapes/DefineShape.h"
#include "support/FakePreferences.h"

#include <gtest/gtest.h>

namespace {

// Bits written most significant first, as shape records are packed.
struct BitWriter {
    Bytes bytes;
    int used = 8;
    void put(uint32_t value, int bits) {
        for (int i = bits - 1; i >= 0; i--) {
            if (used == 8) {
                bytes.push_back(0);
                used = 0;
            }
            if (value >> i & 1)
                bytes.back() |= static_cast<uint8_t>(0x80 >> used);
            used++;
        }
    }
};

// Records of a contour drawn twice, the second time without a move-to: a style change selecting fill 0 and
// line 1 with a move to (10, 10), an edge of (10, 0), a style change selecting fill 0 again, the same edge.
Bytes doubledContour() {
    BitWriter w;
    w.put(0x11, 8); // one fill bit, one line bit
    auto styleChange = [&](bool move) {
        w.put(0, 1);
        w.put(0, 1);
        w.put(move ? 1 : 0, 1); // line style
        w.put(0, 1);
        w.put(1, 1); // fill style 0
        w.put(move ? 1 : 0, 1);
        if (move) {
            w.put(5, 5);
            w.put(10, 5);
            w.put(10, 5);
        }
        w.put(1, 1);
        if (move)
            w.put(1, 1);
    };
    auto edge = [&] {
        w.put(1, 1);
        w.put(1, 1);
        w.put(3, 4); // five bits per delta
        w.put(1, 1);
        w.put(10, 5);
        w.put(0, 5);
    };
    styleChange(true);
    edge();
    styleChange(false);
    edge();
    w.put(0, 6);
    return w.bytes;
}

// Morph 5 with one solid fill and one line, placed at frame 0 of depth 1 and removed at frame 1 when asked.
std::unique_ptr<SWFMovie> morphMovie(bool removed = true) {
    const Bytes start = doubledContour();
    const Bytes styles = fromHex("01 00 FF 00 00 FF 00 FF 00 FF 01 0A 00 0A 00 00 00 FF FF 00 00 FF FF");
    const Bytes end = fromHex("00 00");
    Bytes body = fromHex("05 00 00 00");
    const auto offset = static_cast<uint32_t>(styles.size() + start.size());
    body.insert(body.end(), {static_cast<uint8_t>(offset), 0, 0, 0});
    body = concat({body, styles, start, end});
    if (!removed)
        return loadMovie({{46, body}, placeRecord(1, 5), kShowFrame, kEnd});
    return loadMovie({{46, body}, placeRecord(1, 5), kShowFrame, {28, fromHex("01 00")}, kShowFrame, kEnd});
}

TEST(MorphPages, StartShapesAndTheMorphRecord) {
    auto movie = morphMovie();
    ASSERT_EQ(static_cast<DefineMorphShape *>(movie->symbolWithID(5))->startShape().shapeRecords().size(), 4u);
    using Points = std::vector<std::pair<int64_t, int64_t>>;
    {
        // With shape tweens the start shape is normalised: the repeated contour is written once, in a group
        // carrying the tween flag. On its layer's last key frame the morph starts no tween.
        FakePreferences preferences;
        const Page page = moviePage(*morphMovie(false), 8).page;
        const auto &objects = page.layers.at(0).frames.at(0).objects;
        ASSERT_EQ(objects.size(), 1u);
        EXPECT_EQ(objects[0].flag, 1);
        EXPECT_EQ(objects[0].shape->ends, (Points{{20, 10}}));
    }
    {
        FakePreferences preferences({{"EnableShapeTween", false}});
        const Page page = moviePage(*movie, 8).page;
        const auto &objects = page.layers.at(0).frames.at(0).objects;
        ASSERT_EQ(objects.size(), 1u);
        EXPECT_EQ(objects[0].flag, 0);
        EXPECT_EQ(objects[0].shape->ends, (Points{{20, 10}, {30, 10}}));
    }
    for (int version : {6, 7, 8}) {
        // A key frame inside a tween: no picture object, the start shape as the frame's own, then the morph
        // record, which introduces the next frame.
        FLA fla(version);
        fla.setTweenMark(movie->sortedLayers()[0]->frames()[0].get(), {2, 0});
        const WrittenPage written = moviePage(*movie, version, &fla);
        const PageFrame &frame = written.page.layers.at(0).frames.at(0);
        EXPECT_TRUE(frame.objects.empty());
        EXPECT_EQ(frame.ownShape.edges, 1);
        EXPECT_TRUE(frame.morph);
        EXPECT_EQ(frame.tween, 2);
        Bytes constants = fromHex("02 00 02");
        FLA::appendMatrix(AffineTransform(), constants);
        FLA::appendMatrix(AffineTransform(), constants);
        constants.insert(constants.end(), 8 + 4, 0);
        // The start shape's styles, colours truncated: one solid red fill, then the line.
        constants = concat({constants, fromHex("01 00 FF 00 00 FF 00 00 01 00 00 00 FF FF 0A 00 00 00 00 00")});
        EXPECT_NE(std::search(written.bytes.begin(), written.bytes.end(), constants.begin(), constants.end()),
                  written.bytes.end())
            << version;
    }
}

TEST(MorphPages, TweenKeepsStyleGroupsInOneShape) {
    auto movie = loadMovie({shapeRecord(1), placeRecord(1, 1), kShowFrame, kEnd});
    ZezazShape &shape = *static_cast<DefineShape *>(movie->symbolWithID(1))->shape();
    shape.addFillStyle(std::make_shared<FillStyle>(0x00, Color{1, 0, 0, 1}));
    auto first = std::make_shared<StyleChangeRecord>();
    first->setStateFillStyle0(true);
    first->setFillStyle0(1);
    shape.addShapeRecord(first);
    shape.addShapeRecord(std::make_shared<StraightEdgeRecord>(10, 0));
    auto opening = std::make_shared<StyleChangeRecord>();
    opening->setStateNewStyles(true);
    opening->setStateFillStyle0(true);
    opening->setFillStyle0(1);
    opening->fillStyles().push_back(std::make_shared<FillStyle>(0x00, Color{0, 1, 0, 1}));
    shape.addShapeRecord(opening);
    shape.addShapeRecord(std::make_shared<StraightEdgeRecord>(0, 10));

    for (bool tween : {false, true}) {
        FLA fla(6);
        fla.setMovie(movie.get());
        fla.setTween(tween);
        Bytes data;
        fla.appendShape(&shape, nullptr, true, data);
        EXPECT_EQ(fla.maskCount(), 1) << "every new-styles record counts";
        // The flag byte, then one record under a tween, two without.
        EXPECT_EQ(data[1], tween ? 1 : 0);
        const bool second =
            std::search(data.begin(), data.end(), std::begin("CPicShape"), std::end("CPicShape") - 1) != data.end();
        EXPECT_EQ(second, !tween);
        if (tween) {
            // One body holding both fills; the opening selects the second of them, where the pen stands.
            const size_t fills = 2 + 2 + 8 + 1 + 24 + 1 + 4;
            EXPECT_EQ(data[fills], 2);
            const Bytes selection = fromHex("51 00 00 02 80 00 00 00 00 00 00");
            EXPECT_NE(std::search(data.begin(), data.end(), selection.begin(), selection.end()), data.end())
                << toHex(data);
        }
    }
}

} // namespace
