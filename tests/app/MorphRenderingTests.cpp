/*
 * Builds small morph definitions in memory, interpolates them at a ratio and compares the
 * resulting shape with expected text or style values. The ratio counts in 65535ths, so 0 gives the
 * start shape and 32768 lies a hair past halfway. Each test wraps its edges, fill and line widths
 * in a Morph, hands that definition to interpolateMorphShape, and reads back either the records as
 * one string or single styles.
 */
#include "StageFixture.h"
#include "app/stage/MorphInterpolation.h"
#include "model/shapes/DefineMorphShape.h"
#include "model/shapes/ZezazShape.h"

#include <gtest/gtest.h>

using namespace stagefixture;

namespace {

// Flattens the records into one string so that a whole contour is compared at once. A style change
// prints just those of the three fields whose state flags are set, so an absent move leaves no
// trace. A record of another kind adds a bare "; ".
std::string records(const ZezazShape &shape) {
    std::string out;
    for (const auto &r : shape.shapeRecords()) {
        if (auto *c = dynamic_cast<const StyleChangeRecord *>(r.get())) {
            out += "change";
            if (c->stateMoveTo())
                out += " move " + std::to_string(c->moveDeltaX()) + "," + std::to_string(c->moveDeltaY());
            if (c->stateFillStyle1())
                out += " fill1 " + std::to_string(c->fillStyle1());
            if (c->stateLineStyle())
                out += " line " + std::to_string(c->lineStyle());
        } else if (auto *s = dynamic_cast<const StraightEdgeRecord *>(r.get())) {
            out += "line " + std::to_string(s->deltaX()) + "," + std::to_string(s->deltaY());
        } else if (auto *q = dynamic_cast<const CurvedEdgeRecord *>(r.get())) {
            out += "curve " + std::to_string(q->controlDeltaX()) + "," + std::to_string(q->controlDeltaY()) + " " +
                   std::to_string(q->anchorDeltaX()) + "," + std::to_string(q->anchorDeltaY());
        }
        out += "; ";
    }
    return out;
}

// The deltas sum to zero, so the pen ends where it began and a second square appended to the first
// traces the same contour again.
std::vector<Edge> squareEdges(int side, int fill1 = 1, int line = 0) {
    return {select(fill1, line), lineTo(side, 0), lineTo(0, side), lineTo(-side, 0), lineTo(0, -side)};
}

// Owns the movie and points into it: morph is valid only while movie lives, and is null when
// symbol 1 is not a morph shape.
struct Morph {
    std::unique_ptr<SWFMovie> movie;
    const DefineMorphShape *morph = nullptr;
    Morph(const MorphFill &fill, std::pair<int, int> widths, const std::vector<Edge> &start,
          const std::vector<Edge> &end)
        : movie(movie_({morphShape(1, fill, widths, start, end)})) {
        morph = dynamic_cast<const DefineMorphShape *>(movie->symbolWithID(1));
    }
    // The member movie hides the fixture function of the same name here, hence the qualified call.
    static std::unique_ptr<SWFMovie> movie_(const std::vector<Bytes> &r) { return stagefixture::movie(r); }
};

const MorphFill redToBlue{0, Color{1, 0, 0, 1}, Color{0, 0, 1, 1}, {0, 0}};

TEST(MorphInterpolationTest, RecordsAtTheRatio) {
    struct Case {
        const char *name;
        std::vector<Edge> start, end;
        int ratio;
        std::string expected;
    };
    Case cases[] = {
        {"150-twip square without move", squareEdges(100), squareEdges(200), 32768,
         "change fill1 1 line 0; line 150,0; line 0,150; line -150,0; line 0,-150; "},
        {"straight against curve",
         {select(1, 0), lineTo(200, 0)},
         {select(1, 0), curveTo(100, 50, 100, -50)},
         0,
         "change fill1 1 line 0; curve 100,0 100,0; "},
        {"repeated contour",
         [] {
             auto edges = squareEdges(100, 1, 0);
             auto again = squareEdges(100, 0, 1);
             edges.insert(edges.end(), again.begin(), again.end());
             return edges;
         }(),
         [] {
             auto edges = squareEdges(100, 1, 0);
             auto again = squareEdges(100, 0, 1);
             edges.insert(edges.end(), again.begin(), again.end());
             return edges;
         }(),
         0, "change fill1 1 line 1; line 100,0; line 0,100; line -100,0; line 0,-100; "},
    };
    for (const auto &c : cases) {
        Morph m(redToBlue, {20, 20}, c.start, c.end);
        ASSERT_TRUE(m.morph) << c.name;
        auto shape = interpolateMorphShape(*m.morph, c.ratio);
        ASSERT_TRUE(shape) << c.name;
        EXPECT_EQ(records(*shape), c.expected) << c.name;
    }
}

TEST(MorphInterpolationTest, StylesAtTheRatio) {
    Morph solid(redToBlue, {20, 41}, squareEdges(100), squareEdges(100));
    auto at16384 = interpolateMorphShape(*solid.morph, 16384);
    const auto &fill = *at16384->fillStyles()->at(0);
    // 1 - 16384 / 65535 is 0.7499962; dividing by 65536 would give exactly 0.75 and fail.
    EXPECT_FLOAT_EQ(fill.color()->red, 0.7499962f);
    EXPECT_FLOAT_EQ(fill.color()->blue, 0.2500038f);
    auto at32768 = interpolateMorphShape(*solid.morph, 32768);
    // 20 + 21 * 32768 / 65535 is just above 30.5, so 30 shows that the fraction is dropped, not
    // rounded.
    EXPECT_EQ(at32768->lineStyles()->at(0)->width(), 30);

    Morph gradient(MorphFill{0x10, Color{1, 0, 0, 1}, Color{0, 0, 1, 1}, {0, 255}}, {20, 20}, squareEdges(100),
                   squareEdges(100));
    auto g = interpolateMorphShape(*gradient.morph, 32768);
    // 255 * 32768 / 65535 is just above 127.5 and is cut the same way.
    EXPECT_EQ(g->fillStyles()->at(0)->gradient()->gradientRecords().at(0).ratio(), 127);
}

TEST(MorphInterpolationTest, HostileSelectionsSelectNone) {
    // A repeat whose summed selection runs past the single fill style.
    auto edges = squareEdges(100, 1, 0);
    auto again = squareEdges(100, 1, 0);
    edges.insert(edges.end(), again.begin(), again.end());
    // The end shape has no edges, yet a shape must still come back. The selections add up to 1 + 1
    // = 2 with one fill style present, so the fill becomes 0.
    Morph m(redToBlue, {20, 20}, edges, {});
    auto shape = interpolateMorphShape(*m.morph, 1000);
    ASSERT_TRUE(shape);
    EXPECT_EQ(records(*shape).substr(0, 15), "change fill1 0 ");
}

} // namespace
