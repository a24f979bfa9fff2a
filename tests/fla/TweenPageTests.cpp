/*
 * Exports movies holding a morph and checks that it becomes a shape tween on one page layer,
 * ending in a key frame with the shape that resembles the morph's end. Small record makers build
 * the movie's tags, drawBoxes fills the plain shapes after loading, and describe turns the page
 * into short strings to compare. The boxes start at different x values, so one number identifies a
 * shape in those strings. Further tests cover the bounds calculation, an array whose flags follow
 * its elements, and a movie read from disk.
 */
#include "fla/PageFixtures.h"
#include "fla/SelectableMutableArray.h"
#include "model/shapes/DefineMorphShape.h"
#include "model/shapes/DefineShape.h"
#include "support/FakePreferences.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

struct Box {
    int x, y, w, h; // twips
};

// Shape records of a box drawn with fill 1 from its corner.
void writeBoxEdges(SWFMutableData &out, Box box) {
    // Widths in bits of the fill and line indexes: one for fills, none for lines, so no line index
    // appears in the style change.
    out.writeUBits(4, 1);
    out.writeUBits(4, 0);
    out.writeUBits(6, 0x03); // a style change: fill 0 and a move-to
    // Coordinates take 15 bits signed, up to 16383, so a box must stay within that range. The
    // order is fixed: the move first, then the fill index.
    out.writeUBits(5, 15);
    out.writeSBits(15, box.x);
    out.writeSBits(15, box.y);
    out.writeUBits(1, 1);
    for (auto [dx, dy] : {std::pair{box.w, 0}, {0, box.h}, {-box.w, 0}, {0, -box.h}}) {
        out.writeUBits(2, 3);
        // The field holds the bit width less two, so 13 announces the 15-bit deltas below. The
        // single bit after it marks a line with both a dx and a dy.
        out.writeUBits(4, 13);
        out.writeUBits(1, 1);
        out.writeSBits(15, dx);
        out.writeSBits(15, dy);
    }
    // Six zero bits end the records. The flush pads to a whole byte, because the end shape is
    // appended right behind and its offset is counted in bytes.
    out.writeUBits(6, 0);
    out.flushBits();
}

// A morph from one box to another, one solid fill.
TestRecord morphRecord(int id, Box start, Box end) {
    SWFMutableData startEdges, endEdges;
    writeBoxEdges(startEdges, start);
    writeBoxEdges(endEdges, end);
    const Bytes styles = fromHex("01 00 FF 00 00 FF 00 FF 00 FF 00");
    SWFMutableData out;
    out.writeUI16(id);
    out.appendBytes(fromHex("00 00"));
    // Distance from behind this field to the end shape's records. The styles take 11 bytes and the
    // start edges 204 bits, padded to 26 bytes, so the value is 37.
    out.writeUI32(static_cast<uint32_t>(styles.size() + startEdges.data().size()));
    out.appendBytes(styles);
    out.appendBytes(startEdges.data());
    out.appendBytes(endEdges.data());
    return {46, out.takeData()};
}

// Gives a shape of the movie one style group per box, each opened by a new-styles record after the first.
void drawBoxes(SWFMovie &movie, int id, const std::vector<Box> &boxes) {
    ZezazShape &shape = *static_cast<DefineShape *>(movie.symbolWithID(id))->shape();
    shape.addFillStyle(std::make_shared<FillStyle>(0x00, Color{0, 0, 1, 1}));
    bool first = true;
    for (const Box &box : boxes) {
        auto change = std::make_shared<StyleChangeRecord>();
        // New styles replace the list in force and the numbering starts again, so the index 1 set
        // below means the green fill in the later groups.
        change->setStateNewStyles(!first);
        if (!first)
            change->fillStyles().push_back(std::make_shared<FillStyle>(0x00, Color{0, 1, 0, 1}));
        change->setStateMoveTo(true);
        change->setMoveDeltaX(box.x);
        change->setMoveDeltaY(box.y);
        change->setStateFillStyle0(true);
        change->setFillStyle0(1);
        shape.addShapeRecord(change);
        for (auto [dx, dy] : {std::pair{box.w, 0}, {0, box.h}, {-box.w, 0}, {0, -box.h}})
            shape.addShapeRecord(std::make_shared<StraightEdgeRecord>(dx, dy));
        first = false;
    }
}

TestRecord removeRecord(int depth) {
    return {28, {static_cast<uint8_t>(depth), static_cast<uint8_t>(depth >> 8)}};
}

// A move of the placement at the depth to a new matrix.
TestRecord moveRecord(int depth, const AffineTransform &matrix) {
    SWFMutableData out;
    // Flags for a move and a matrix. Without a character flag the depth keeps the character it
    // has.
    out.writeUI8(0x05);
    out.writeUI16(depth);
    out.writeTransform(matrix);
    return {26, out.takeData()};
}

// A frame as "span:what": "tween" for the start of a shape tween, else the x of each picture object's first
// move (the boxes tell the shapes apart), "-" for none.
std::string describe(const PageFrame &frame) {
    std::string what;
    // The objects at a tween's start are left out, so a case does not depend on how the morph
    // itself is drawn there.
    if (frame.tween == 2) {
        what = "tween";
    } else {
        for (const PageObject &object : frame.objects) {
            if (!what.empty())
                what += "+";
            // A morph drawn as a plain shape shows 100, the x of its start box. Two style groups
            // give two objects, as in 1:3000+1015.
            what += object.shape && !object.shape->moves.empty() ? std::to_string(object.shape->moves[0].first)
                                                                 : object.className;
        }
    }
    return std::to_string(frame.span) + ":" + (what.empty() ? "-" : what);
}

std::vector<std::string> describe(const Page &page) {
    std::vector<std::string> layers;
    for (const PageLayer &layer : page.layers) {
        std::string line = layer.name;
        for (const PageFrame &frame : layer.frames)
            line += " " + describe(frame);
        layers.push_back(line);
    }
    return layers;
}

const Box kStartBox{100, 100, 400, 400};
// kNearEnd differs from this by 15 twips in x and y and by 10 in width and height, and still
// counts as the morph's end; kElsewhere does not.
const Box kEndBox{1000, 200, 600, 300};
// Within 20 twips of the end box on every side.
const Box kNearEnd{1015, 185, 610, 290};
const Box kElsewhere{3000, 3000, 200, 200};

struct TweenCase {
    std::string what;
    std::vector<TestRecord> records;
    // Shape ID and the boxes of its style groups.
    std::vector<std::pair<int, std::vector<Box>>> shapes;
    bool shapeTweens;
    std::vector<std::string> layers; // bottom first
};

std::vector<TestRecord> frames(int n) {
    return std::vector<TestRecord>(static_cast<size_t>(n), kShowFrame);
}

std::vector<TestRecord> join(std::initializer_list<std::vector<TestRecord>> parts) {
    std::vector<TestRecord> all;
    for (const auto &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The movies' headers say one frame; the pass runs over the page's frames all the same.
std::vector<TweenCase> tweenCases() {
    const std::vector<TestRecord> definitions = {morphRecord(5, kStartBox, kEndBox), shapeRecord(7), shapeRecord(8),
                                                 shapeRecord(9)};
    const std::vector<std::pair<int, std::vector<Box>>> shapes = {
        {7, {kNearEnd}}, {8, {{2000, 0, 100, 100}}}, {9, {{2500, 0, 100, 100}}}};
    // The morph at frame 0 on depth 1, its end shape at frame 10 on depth 2, other shapes on both at 12.
    const std::vector<TestRecord> acrossDepths = join({definitions,
                                                       {placeRecord(1, 5)},
                                                       frames(10),
                                                       {removeRecord(1), placeRecord(2, 7), kShowFrame},
                                                       frames(1),
                                                       {placeRecord(2, 8), placeRecord(1, 9), kShowFrame}});
    // In the first case the morph fills frames 0 to 9 on depth 1, shape 7 comes at 10 on depth 2,
    // and shapes 8 and 9 go to depths 2 and 1 at 12. The tween's layer goes on with depth 2,
    // giving 10 + 2 + 1 frames, while the other layer is empty for 12 frames and then gets shape
    // 9. Without tweens both layers keep to their depth.
    return {
        {"an end shape on another depth: the tween takes that layer, and the depths exchange layers",
         acrossDepths,
         shapes,
         true,
         {"Layer 1 10:tween 2:1015 1:2000", "Layer 2 12:- 1:2500"}},
        {"the same without shape tweens",
         acrossDepths,
         shapes,
         false,
         {"Layer 1 10:100 2:- 1:2500", "Layer 2 10:- 2:1015 1:2000"}},
        {"continuations by the same morph and matrix are left out up to the end shape",
         join({definitions,
               {placeRecord(1, 5), kShowFrame, placeRecord(1, 0), kShowFrame, placeRecord(1, 0), kShowFrame,
                removeRecord(1), placeRecord(1, 7), kShowFrame}}),
         shapes,
         true,
         {"Layer 1 3:tween 1:1015"}},
        {"continuations to the last frame: one tween, the last key frame without one",
         join({definitions,
               {placeRecord(1, 5), kShowFrame, placeRecord(1, 0), kShowFrame, placeRecord(1, 0), kShowFrame}}),
         shapes,
         true,
         {"Layer 1 2:tween 1:100"}},
        {"a morph moved to another matrix starts a tween of its own",
         join({definitions,
               {placeRecord(1, 5), kShowFrame, moveRecord(1, AffineTransform(1, 0, 0, 1, 300, 0)), kShowFrame,
                removeRecord(1), placeRecord(1, 7), kShowFrame}}),
         shapes,
         true,
         {"Layer 1 1:tween 1:tween 1:1015"}},
        {"an end shape of two groups: its key frame writes the matching group only",
         join({definitions,
               {placeRecord(1, 5), kShowFrame, removeRecord(1), placeRecord(1, 7), kShowFrame, placeRecord(2, 7),
                kShowFrame}}),
         {{7, {kElsewhere, kNearEnd}}},
         true,
         {"Layer 1 1:tween 2:1015", "Layer 2 2:- 1:3000+1015"}},
        {"a tween moving to another depth, then ending there",
         join({definitions,
               {placeRecord(1, 5), kShowFrame, removeRecord(1), placeRecord(2, 5), kShowFrame, placeRecord(2, 7)},
               frames(1)}),
         shapes,
         true,
         {"Layer 1 2:tween 1:1015"}},
        {"a mask's tween whose end shape stays on the masking layer: the mask's last key frame starts none",
         join({definitions,
               {placeRecord(1, 5, 3),
                placeRecord(2, 8),
                kShowFrame,
                removeRecord(1),
                {4, fromHex("07 00 01 00 00")},
                kShowFrame}}),
         shapes,
         true,
         {"Layer 1 1:- 1:1015", "Masked Layer 2 2:2000", "Mask Layer 1 2:100"}},
    };
}

TEST(TweenPages, ShapeTweensAreRegroupedOntoOneLayer) {
    for (const TweenCase &c : tweenCases()) {
        FakePreferences preferences({{"EnableShapeTween", c.shapeTweens}});
        std::vector<TestRecord> records = c.records;
        records.push_back(kEnd);
        auto movie = loadMovie(records);
        // The shapes get their boxes after loading but before the export, which compares them with
        // the morph's end.
        for (const auto &[id, boxes] : c.shapes)
            drawBoxes(*movie, id, boxes);
        for (int version : {6, 7, 8}) {
            SCOPED_TRACE(c.what + ", version " + std::to_string(version));
            const WrittenPage first = moviePage(*movie, version);
            EXPECT_EQ(describe(first.page), c.layers);
            for (const PageLayer &layer : first.page.layers) {
                for (const PageFrame &frame : layer.frames)
                    EXPECT_EQ(frame.morph, frame.tween == 2) << layer.name;
                // A tween needs a later key frame to run to, so the last one of a layer starts
                // none. A morph that lasts three frames up to the end is thus written as 2 + 1.
                EXPECT_EQ(layer.frames.back().tween, 0) << layer.name;
            }
            // The marks stay with the writer: the movie's key frames are as loaded and write the same again.
            for (const ZezazLayer *layer : movie->sortedLayers())
                for (const auto &frame : layer->frames()) {
                    EXPECT_EQ(frame->tween(), 0);
                    EXPECT_EQ(frame->newStylesIndex(), 0);
                }
            EXPECT_EQ(moviePage(*movie, version).bytes, first.bytes);
        }
    }
}

TEST(TweenPages, BoundsOfShapeRecords) {
    auto move = [](int x, int y) {
        auto change = std::make_shared<StyleChangeRecord>();
        change->setStateMoveTo(true);
        change->setMoveDeltaX(x);
        change->setMoveDeltaY(y);
        return change;
    };
    struct Case {
        std::string what;
        ShapeRecordList records;
        // In the third case the points are (-40, 10), (60, 10) and (60, 60), so the box is 100 by
        // 50. A move-to counts only through the edge that follows it, which is why the last case
        // ignores (500, 500).
        Rect bounds;
    } cases[] = {
        {"nothing met", {}, Rect()},
        {"the start point and control points do not count",
         {std::make_shared<CurvedEdgeRecord>(100, 100, 20, -300)},
         Rect(120, -200, 0, 0)},
        {"a move-to and edges",
         {move(-40, 10), std::make_shared<StraightEdgeRecord>(100, 0), std::make_shared<StraightEdgeRecord>(0, 50)},
         Rect(-40, 10, 100, 50)},
        {"a style change that ends the records adds nothing",
         {std::make_shared<StraightEdgeRecord>(10, 10), move(500, 500)},
         Rect(10, 10, 0, 0)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FLA::boundsOfShapeRecords(c.records), c.bounds) << c.what;
}

TEST(TweenPages, SelectableFlagsFollowTheirElements) {
    SelectableMutableArray<int> array;
    for (int i : {10, 20, 30})
        array.addObject(i);
    array.setSelectableAtIndex(0, false);
    array.exchangeObjectAtIndex(0, 2);
    EXPECT_FALSE(array.selectableAtIndex(2));
    EXPECT_EQ(array.objectAtIndex(2), 10);
    array.removeObjectAtIndex(0);
    // The unselectable 10 stands at this index since the removal. Its replacement does not take
    // over the flag, so 40 is selectable.
    array.replaceObjectAtIndex(1, 40);
    EXPECT_TRUE(array.selectableAtIndex(1));
    EXPECT_EQ(array.objectAtIndex(0), 20);
    EXPECT_EQ(array.count(), 2u);
}

TEST(TweenPages, RotatingSquareIsOneTween) {
    std::ifstream in(std::string(CORPUS_DIR) + "/movies/morph-rotating-square/main.swf", std::ios::binary);
    const Bytes file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file that cannot be opened reads as empty, so this stops the test before an empty movie is
    // loaded.
    ASSERT_FALSE(file.empty());
    auto movie = loadMovie(file);
    FakePreferences preferences;
    const Page page = moviePage(*movie, 8).page;
    ASSERT_EQ(page.layers.size(), 1u);
    const auto &frames = page.layers[0].frames;
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].tween, 2);
    EXPECT_TRUE(frames[0].morph);
    // The tween takes all frames but the last, which is the closing key frame of span 1.
    EXPECT_EQ(frames[0].span, movie->frameCount() - 1);
    EXPECT_EQ(frames[1].tween, 0);
    EXPECT_EQ(frames[1].span, 1);
}

} // namespace
