/*
 * Exports small movies and compares the layers of the page read back: their names, their kinds and
 * the lengths of their key frames. layersOf reduces a page to those three things, so a case states
 * its whole result as one list. The first test covers masks, dropped layers and merged key frames
 * in three document versions. The second checks that exporting leaves the loaded movie as it was,
 * which the first relies on by exporting one movie three times.
 */
#include "fla/PageFixtures.h"
#include "support/FakePreferences.h"

#include <gtest/gtest.h>

namespace {

struct LayerShape {
    std::string name;
    // In the cases below 4 is a mask, 5 a layer under one and 0 an ordinary layer.
    int kind;
    // How many frames each key frame lasts: {5, 1} means key frames at 0 and 5 on a page of six
    // frames.
    std::vector<int> spans;
    friend bool operator==(const LayerShape &, const LayerShape &) = default;
    // Lets a failed comparison print the layers in readable form.
    friend std::ostream &operator<<(std::ostream &os, const LayerShape &l) {
        os << l.name << " kind " << l.kind << " spans";
        for (int s : l.spans)
            os << " " << s;
        return os;
    }
};

std::vector<LayerShape> layersOf(const Page &page) {
    std::vector<LayerShape> layers;
    for (const PageLayer &layer : page.layers) {
        LayerShape shape{layer.name, layer.kind, {}};
        for (const PageFrame &frame : layer.frames)
            shape.spans.push_back(frame.span);
        layers.push_back(shape);
    }
    return layers;
}

TEST(TimelinePages, LayersAndMasks) {
    const TestRecord show = kShowFrame;
    struct Case {
        std::string what;
        std::vector<TestRecord> records;
        bool maskLayers;
        // Bottom layer first, so a masked layer comes ahead of its mask.
        std::vector<LayerShape> layers;
    } cases[] = {
        {"the first of two masks over a layer masks it; the second is never written",
         {shapeRecord(1), placeRecord(1, 1, 3), placeRecord(2, 1, 3), placeRecord(3, 1), show},
         true,
         {{"Masked Layer 3", 5, {1}}, {"Mask Layer 1", 4, {1}}}},
        {"the same without mask layers: ordinary records under the same names",
         {shapeRecord(1), placeRecord(1, 1, 3), placeRecord(2, 1, 3), placeRecord(3, 1), show},
         false,
         {{"Masked Layer 3", 0, {1}}, {"Mask Layer 1", 0, {1}}}},
        {"a mask that covers nothing is dropped with its layer",
         {shapeRecord(1), placeRecord(1, 1, 2), placeRecord(5, 1), show},
         true,
         {{"Layer 5", 0, {1}}}},
        {"a mask from frame 5 starts with an empty key frame",
         {shapeRecord(1), placeRecord(3, 1), show, show, show, show, show, placeRecord(1, 1, 3), placeRecord(3, 0),
          show},
         true,
         {{"Masked Layer 3", 5, {5, 1}}, {"Mask Layer 1", 4, {5, 1}}}},
        {"all layers dropped: one layer with one empty key frame",
         {shapeRecord(1), placeRecord(1, 1, 2), placeRecord(3, 1, 4), show},
         true,
         {{"Layer 1", 0, {1}}}},
        {"a run of removals keeps its first key frame; label layers keep every one",
         {shapeRecord(1),
          placeRecord(1, 1),
          {43, fromHex("61 00")},
          show,
          {28, fromHex("01 00")},
          {43, fromHex("62 00")},
          show,
          {28, fromHex("01 00")},
          {43, fromHex("63 00")},
          show},
         true,
         {{"Layer 1", 0, {1, 2}}, {"Actions Layer", 0, {1, 1, 1}}}},
        {"key frames past the stored count lengthen the page",
         {shapeRecord(1), placeRecord(1, 1), show, show, placeRecord(2, 1), show},
         true,
         {{"Layer 1", 0, {3}}, {"Layer 2", 0, {2, 1}}}},
    };
    for (const auto &c : cases) {
        // Acts without being passed on, so it has to stay alive until the last export of the case.
        FakePreferences preferences({{"EnableMaskLayer", c.maskLayers}});
        std::vector<TestRecord> records = c.records;
        records.push_back(kEnd);
        auto movie = loadMovie(records);
        for (int version : {6, 7, 8}) {
            const WrittenPage written = moviePage(*movie, version);
            EXPECT_EQ(layersOf(written.page), c.layers) << c.what << ", version " << version;
            EXPECT_EQ(written.page.trailerCount, static_cast<int>(written.page.layers.size()) + 1) << c.what;
        }
    }
}

TEST(TimelinePages, MovieStaysAsLoaded) {
    auto movie = loadMovie({shapeRecord(1), placeRecord(1, 1, 3), placeRecord(3, 1), kShowFrame, kEnd});
    // A copy of the list, but of pointers to the same layers. The frame counts are therefore taken
    // before the export, since afterwards the pointers would show any change.
    const auto before = movie->sortedLayers();
    std::vector<size_t> frames;
    for (const ZezazLayer *layer : before)
        frames.push_back(layer->frames().size());
    const Bytes first = moviePage(*movie, 8).bytes;
    const Bytes second = moviePage(*movie, 8).bytes;
    EXPECT_EQ(first, second) << "exports repeat";
    ASSERT_EQ(movie->sortedLayers().size(), before.size());
    for (size_t i = 0; i < before.size(); i++)
        EXPECT_EQ(movie->sortedLayers()[i]->frames().size(), frames[i]);
    // The mask's depth range has to survive too, or a later export would see an ordinary layer.
    EXPECT_EQ(placements(*movie)[0]->clipDepth(), 3);
}

} // namespace
