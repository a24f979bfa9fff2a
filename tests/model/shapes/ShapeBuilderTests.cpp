/*
 * Checks how a ZezazShape turns its style change and edge records into paths. Most cases write
 * each path as text, so that the joining of edge runs, the style numbering and the conversion from
 * twips to pixels can be compared at once. The remaining tests look at what a build does to the
 * shape itself: it merges neighbouring style changes in place, extends the style lists and must do
 * so only once, and it leaves no trace when it fails. Lists that are missing and lists that are
 * empty are separate situations throughout.
 */
#include "ShapeTestSupport.h"

#include "platform/PlatformException.h"

#include <gtest/gtest.h>
#include <vector>

using namespace shapetest;

namespace {

struct BuildCase {
    const char *name;
    int fills; // -1: a shape without style lists
    int lines;
    // Building can change these records in place, so each case makes its own.
    ShapeRecordList records;
    // One text per path in build order: F or L with the style's number counted from 1 over the
    // whole list, or ? for a default style that is in no list, then the points in pixels.
    std::vector<std::string> paths;
};

// Reads the paths only after the build, since paths() is unset until a build has succeeded.
std::vector<std::string> builtPaths(ZezazShape &shape) {
    shape.initBezierPaths();
    std::vector<std::string> out;
    for (const auto &segment : *shape.paths())
        out.push_back(segmentText(shape, segment));
    return out;
}

} // namespace

TEST(ShapeBuilder, Cases) {
    // Coordinates are twips, 20 to a pixel, so an edge of 100 is 5 in the text. A curve of control
    // (30, 0) and end (30, 30) gets its first cubic control at two thirds of the way, 20 twips or
    // 1 pixel, and its second a third of the anchor delta past the control, (30, 10) or 1.5,0.5.
    // Each fraction is truncated before it is added: with control x -2 and anchor delta 5, the
    // second control is -2 + 1 = -1 twip, or -0.05.
    const BuildCase cases[] = {
        {"square in one run",
         1,
         0,
         {change({.move = Point{0, 0}, .fill1 = 1}), edge(100, 0), edge(0, 100), edge(-100, 0), edge(0, -100)},
         {"F1: M0,0 L5,0 L5,5 L0,5 L0,0"}},
        {"square in two runs, the second glued reversed",
         1,
         0,
         {change({.move = Point{0, 0}, .fill0 = 1}), edge(100, 0), edge(0, 100),
          change({.move = Point{0, 0}, .fill0 = 0, .fill1 = 1}), edge(0, 100), edge(100, 0)},
         {"F1: M0,0 L5,0 L5,5 L0,5 L0,0"}},
        {"quadratic edge to cubic",
         0,
         1,
         {change({.line = 1}), curve(30, 0, 0, 30)},
         {"L1: M0,0 C1,0 1.5,0.5 1.5,1.5"}},
        {"control points truncate toward zero",
         0,
         1,
         {change({.line = 1}), curve(-2, 5, 5, -2), edge(20, -23)},
         {"L1: M0,0 C-0.05,0.15 -0.05,0.25 0.15,0.15 L1.15,-1"}},
        {"glyph contours of several selections share one fill",
         -1,
         -1,
         {change({.move = Point{0, 0}, .fill1 = 1}), edge(20, 0), edge(0, 20), edge(-20, 0), edge(0, -20),
          change({.fill1 = 0}), change({.move = Point{40, 0}, .fill1 = 1}), edge(20, 0), edge(0, 20), edge(-20, 0),
          edge(0, -20)},
         {"F?: M0,0 L1,0 L1,1 L0,1 L0,0 M2,0 L3,0 L3,1 L2,1 L2,0"}},
        {"glyph line", -1, -1, {change({.line = 1}), edge(20, 0)}, {"L?: M0,0 L1,0"}},
        {"move merged with the next selection",
         1,
         0,
         {change({.move = Point{20, 20}}), change({.fill0 = 1}), edge(20, 0)},
         {"F1: M1,1 L2,1"}},
        {"third style change restarts the chain the merged first began",
         1,
         0,
         {change({.line = 0}), change({.fill0 = 1}), change({.move = Point{40, 0}}), edge(20, 0)},
         {"F1: M2,0 L3,0"}},
        {"a record bringing styles selects in its own group",
         2,
         0,
         {change({.move = Point{0, 0}, .fill0 = 2}), edge(20, 0),
          change({.move = Point{0, 20}, .fill0 = 1, .newFills = 1}), edge(20, 0), change({.fill0 = 1}), edge(20, 0)},
         {"F2: M0,0 L1,0", "F3: M0,1 L1,1 L2,1"}},
        {"two style groups: fills then lines of each group",
         1,
         1,
         {change({.move = Point{0, 0}, .fill0 = 1, .line = 1}), edge(20, 0),
          change({.move = Point{0, 20}, .fill0 = 1, .line = 1, .newFills = 1, .newLines = 1}), edge(20, 0)},
         {"F1: M0,0 L1,0", "L1: M0,0 L1,0 M0,1", "F2: M0,1 L1,1", "L2: M0,1 L1,1"}},
        {"a line selection without an edge leaves a lone move",
         0,
         2,
         {change({.line = 1}), edge(20, 0), change({.line = 2}), change({.move = Point{0, 0}}), change({.line = 1}),
          edge(0, 20)},
         {"L1: M0,0 L1,0 M0,0", "L2: M0,0", "L1: M0,0 L0,1"}},
        {"finished chain starting at a pending start is reversed and reaches a later chain",
         1,
         0,
         {change({.move = Point{0, 0}, .fill0 = 1}), edge(10, 0), change({.move = Point{10, 10}}), edge(-10, 0),
          change({.move = Point{0, 0}}), edge(0, 10)},
         {"F1: M0.5,0.5 L0,0.5 L0,0 L0.5,0"}},
        {"pending chain absorbs a later chain",
         1,
         0,
         {change({.move = Point{0, 0}, .fill0 = 1}), edge(10, 0), change({.move = Point{10, 10}}), edge(10, 0),
          change({.move = Point{10, 0}}), edge(0, 10)},
         {"F1: M0,0 L0.5,0 L0.5,0.5 L1,0.5"}},
        {"finished chain takes the pending one and a reversed later chain takes both",
         1,
         0,
         {change({.move = Point{10, 0}, .fill0 = 1}), edge(0, 10), change({.move = Point{0, 0}}), edge(0, 10),
          change({.move = Point{0, 0}}), edge(10, 0)},
         {"F1: M0,0.5 L0,0 L0.5,0 L0.5,0.5"}},
        {"finished chain takes the place of the pending one it prepends",
         1,
         0,
         {change({.move = Point{10, 0}, .fill0 = 1}), edge(0, 10), change({.move = Point{0, 0}}), edge(10, 0)},
         {"F1: M0,0 L0.5,0 L0.5,0.5"}},
        {"chains of different styles never join",
         2,
         0,
         {change({.move = Point{0, 0}, .fill0 = 1}), edge(20, 0), change({.fill0 = 2}), edge(0, 20)},
         {"F1: M0,0 L1,0", "F2: M1,0 L1,1"}},
        {"a slot that a record bringing styles leaves alone goes on with its style",
         1,
         0,
         {change({.move = Point{0, 0}, .fill0 = 1}), edge(20, 0), change({.newFills = 1}), edge(0, 20)},
         {"F1: M0,0 L1,0", "F1: M1,0 L1,1"}},
        {"twips to pixels", 0, 1, {change({.line = 1}), edge(20, -20)}, {"L1: M0,0 L1,-1"}},
        {"no records", 1, 1, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The case named for a record bringing styles shows why numbers run over the whole list:
        // the header has two fills, so fill 1 of the new group is F3.
        auto shape = shapeWithStyles(c.fills, c.lines);
        shape->setShapeRecords(c.records);
        EXPECT_EQ(builtPaths(*shape), c.paths);
    }
}

// One edge with both a fill and a line selected goes into two paths, and both get the same drawing
// settings whatever their style is.
TEST(ShapeBuilder, PathsFillEvenOddAndStrokeRound) {
    auto shape = shapeWithStyles(1, 1);
    shape->setShapeRecords({change({.move = Point{20, -20}, .fill0 = 1, .line = 1}), edge(20, 0)});
    shape->initBezierPaths();
    ASSERT_EQ(shape->paths()->size(), 2u);
    for (const auto &segment : *shape->paths()) {
        EXPECT_EQ(segment.path().windingRule(), WindingRule::EvenOdd);
        EXPECT_EQ(segment.path().lineCapStyle(), LineCapStyle::Round);
        EXPECT_EQ(segment.path().lineJoinStyle(), LineJoinStyle::Round);
        // The start keeps its twips while the path is in pixels.
        EXPECT_EQ(segment.start(), (Point{20, -20}));
        EXPECT_EQ(segment.path().firstPoint(), (Point{1, -1}));
    }
}

// A build shortens the record list: of two style changes in a row the first takes over the move of
// the second, and the second is dropped. Three records become two here.
TEST(ShapeBuilder, MergingAndDefaults) {
    // The moved-to record merges into the line selection before it; the first of each pair is changed in place.
    auto shape = shapeWithStyles(-1, -1);
    auto first = change({.line = 1});
    shape->setShapeRecords({edge(20, 0), first, change({.move = Point{40, 0}})});
    shape->initBezierPaths();
    ASSERT_EQ(shape->shapeRecords().size(), 2u);
    // Compares the pointer, so the surviving record must be the very object that was passed in and
    // not a merged copy.
    EXPECT_EQ(shape->shapeRecords()[1], first);
    auto *merged = static_cast<StyleChangeRecord *>(first.get());
    EXPECT_TRUE(merged->stateMoveTo());
    EXPECT_EQ(merged->moveDeltaX(), 40);
    // The edge comes before any style is selected and gives no path. The only path belongs to the
    // line selection, although no edge follows it.
    ASSERT_EQ(shape->paths()->size(), 1u);
    auto *line = dynamic_cast<const LineStyle *>((*shape->paths())[0].style().get());
    ASSERT_NE(line, nullptr);
    // Without style lists a line index falls back to a default line, 20 twips or 1 pixel wide, in
    // opaque black.
    EXPECT_EQ(line->width(), 20);
    EXPECT_EQ(line->color(), (Color{0, 0, 0, 1}));

    auto glyph = shapeWithStyles(-1, -1);
    glyph->setShapeRecords({change({.fill1 = 1}), edge(20, 0)});
    glyph->initBezierPaths();
    auto *fill = dynamic_cast<const FillStyle *>((*glyph->paths())[0].style().get());
    ASSERT_NE(fill, nullptr);
    // The default fill is a solid one, type 0, in opaque black. Its alpha() is false even though
    // the colour's own alpha is 1.
    EXPECT_EQ(fill->type(), 0);
    EXPECT_EQ(fill->color(), (Color{0, 0, 0, 1}));
    EXPECT_FALSE(fill->alpha());
}

TEST(ShapeBuilder, IndexBeyondAStyleListRaises) {
    // The lists exist here but are empty, so index 1 is out of range. Without any lists the same
    // index would give the default fill.
    auto shape = shapeWithStyles(0, 0);
    shape->setShapeRecords({change({.fill0 = 1}), edge(20, 0)});
    EXPECT_THROW(shape->initBezierPaths(), RangeException);
    auto lines = shapeWithStyles(1, 1);
    // Indices count from 1 and 0 means no style, so 2 is the first bad value for a list of one.
    lines->setShapeRecords({change({.line = 2}), edge(20, 0)});
    EXPECT_THROW(lines->initBezierPaths(), RangeException);
}

TEST(ShapeBuilder, BuildsOnce) {
    // A second build changes neither the paths nor the style arrays that new-styles records extend.
    auto shape = shapeWithStyles(1, 1);
    shape->setShapeRecords({change({.fill0 = 1, .line = 1}), edge(20, 0),
                            change({.fill0 = 1, .newFills = 1, .newLines = 1}), edge(0, 20)});
    std::vector<std::string> first = builtPaths(*shape);
    // One fill from the header and one from the second style change. Appending again on the next
    // build would make it 3.
    EXPECT_EQ(shape->fillStyles()->size(), 2u);
    EXPECT_EQ(shape->lineStyles()->size(), 2u);
    EXPECT_EQ(builtPaths(*shape), first);
    EXPECT_EQ(shape->fillStyles()->size(), 2u);
    EXPECT_EQ(shape->lineStyles()->size(), 2u);

    // A failed build leaves the shape unbuilt with its header's styles.
    auto failing = shapeWithStyles(0, 0);
    // The new group has a single fill, so selecting its fill 2 fails after the record has already
    // brought that fill in.
    failing->setShapeRecords({change({.newFills = 1}), change({.fill0 = 2}), edge(20, 0)});
    // The second attempt must fail in the same way, with nothing kept from the first. A leftover
    // fill would show up as a list that is no longer empty.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_THROW(failing->initBezierPaths(), RangeException);
        EXPECT_FALSE(failing->paths());
        EXPECT_TRUE(failing->fillStyles()->empty());
    }
}

TEST(ShapeBuilder, AShapeMadeInCodeGetsItsStyleArraysWithItsFirstRecord) {
    ZezazShape shape;
    EXPECT_FALSE(shape.fillStyles());
    // The index 1 refers to the fill this same record brings, which is the only one the shape will
    // have.
    shape.addShapeRecord(change({.fill1 = 1, .newFills = 1}));
    shape.addShapeRecord(edge(20, 0));
    shape.addShapeRecord(edge(0, 20));
    ASSERT_TRUE(shape.fillStyles());
    // The line list must exist as well, although the record brought only a fill.
    ASSERT_TRUE(shape.lineStyles());
    shape.initBezierPaths();
    // The record's fill is in the list once the build is done, and only once.
    ASSERT_EQ(shape.fillStyles()->size(), 1u);
    ASSERT_EQ(shape.paths()->size(), 1u);
    EXPECT_EQ((*shape.paths())[0].style(), (*shape.fillStyles())[0]) << "the record's own fill, not a glyph's";

    // A shape set up without style lists must stay without them when records are added, or its
    // indices would be checked against empty lists and raise instead of using the default styles.
    auto glyph = shapeWithStyles(-1, -1);
    glyph->addShapeRecord(edge(20, 0));
    EXPECT_FALSE(glyph->fillStyles());
}
