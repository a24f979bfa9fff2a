/*
 * Checks the values that Rect, AffineTransform and BezierPath compute, mostly on small whole
 * coordinates so that results can be compared exactly. Paths are built call by call and then
 * examined through their elements, end points and bounds; the table of curve bounds is compared
 * with a tolerance. One test changes class-wide path defaults and sets them again at its end.
 */
#include "platform/AffineTransform.h"
#include "platform/BezierPath.h"
#include "platform/Geometry.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

// A rectangle with zero width counts as empty even at height 5, and its position must not stretch
// the union. Minimum edges belong to a rectangle, maximum edges do not.
TEST(Rect, UnionSkipsEmptyAndEdgesAreOutside) {
    Rect a(0, 0, 10, 10), empty(100, 100, 0, 5);
    EXPECT_EQ(a.unionWith(empty), a);
    EXPECT_EQ(empty.unionWith(a), a);
    EXPECT_EQ(a.unionWith(Rect(20, -5, 5, 5)), Rect(0, -5, 25, 15));
    EXPECT_TRUE(a.containsPoint({0, 0}));
    EXPECT_FALSE(a.containsPoint({10, 5}));
    EXPECT_FALSE(a.containsPoint({5, 10}));
}

TEST(AffineTransform, Predicates) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // isTransformation looks at the first four values alone, so a pure translation is neither
    // identity nor transformation, even with NaN in it. Negative zero equals zero.
    struct Case {
        AffineTransform t;
        bool identity, transformation;
    } cases[] = {
        {{1, 0, 0, 1, 0, 0}, true, false},       {{1, -0.0f, -0.0f, 1, -0.0f, 0}, true, false},
        {{1, 0, 0, 1, 12.5f, -3}, false, false}, {{2, 0, 0, 1, 0, 0}, false, true},
        {{nan, 0, 0, 1, 0, 0}, false, true},     {{1, 0, 0, 1, nan, 0}, false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.t.isIdentity(), c.identity) << c.t;
        EXPECT_EQ(c.t.isTransformation(), c.transformation) << c.t;
    }
    AffineTransform withNaN(1, 0, 0, 1, nan, 0);
    // NaN differs from itself, so equality must compare values; a shortcut on the same address or
    // the same bytes would fail here.
    EXPECT_FALSE(withNaN.isEqualToTransform(withNaN));
    EXPECT_TRUE(AffineTransform(1, -0.0f, 0, 1, 0, 0).isEqualToTransform(AffineTransform()));
    EXPECT_EQ(AffineTransform(-1, 0, 0, 1, 40, 7).getDeterminant(), -1);
    EXPECT_EQ(AffineTransform(2, 1, 1, 2, 0, 0).getDeterminant(), 3);
}

TEST(AffineTransform, AppendAppliesAfterAndPrependBefore) {
    // For the point (1, 1), appending gives (2, 2) and then (12, 2); prepending gives (11, 1) and
    // then (22, 2).
    AffineTransform scale(2, 0, 0, 2, 0, 0), move(1, 0, 0, 1, 10, 0);
    AffineTransform a = scale;
    a.appendTransform(move); // scale, then move
    EXPECT_EQ(a.transformPoint({1, 1}), (Point{12, 2}));
    AffineTransform p = scale;
    p.prependTransform(move); // move, then scale
    EXPECT_EQ(p.transformPoint({1, 1}), (Point{22, 2}));
    auto inv = p.inverted();
    ASSERT_TRUE(inv);
    EXPECT_EQ(inv->transformPoint({22, 2}), (Point{1, 1}));
    // A matrix with determinant 0 has no inverse, so the result is empty.
    EXPECT_FALSE(AffineTransform(0, 0, 0, 0, 1, 1).inverted());
}

TEST(BezierPath, ReversePathInPlace) {
    BezierPath empty;
    empty.reversePath();
    EXPECT_TRUE(empty.isEmpty());

    BezierPath path;
    path.setLineWidth(3);
    path.moveToPoint({0, 0});
    path.lineToPoint({1, 0});
    // The end point comes first in this call but last in the stored element. Reversed, the curve
    // runs from (2, 2) to (1, 0) with its two control points swapped.
    path.curveToPoint({2, 2}, {1, 1}, {2, 1});
    const BezierPath *same = &path;
    path.reversePath();
    ASSERT_EQ(same->elementCount(), 3u);
    EXPECT_EQ(path.firstPoint(), (Point{2, 2}));
    EXPECT_EQ(path.elementAtIndex(1).type, BezierPath::ElementType::CurveTo);
    EXPECT_EQ(path.elementAtIndex(1).points[0], (Point{2, 1}));
    EXPECT_EQ(path.elementAtIndex(1).points[1], (Point{1, 1}));
    EXPECT_EQ(path.elementAtIndex(1).points[2], (Point{1, 0}));
    EXPECT_EQ(path.currentPoint(), (Point{0, 0}));
    EXPECT_EQ(path.lineWidth(), 3);
}

TEST(BezierPath, ReverseKeepsEverySubpath) {
    BezierPath path;
    path.moveToPoint({0, 0});
    path.lineToPoint({1, 0});
    path.lineToPoint({1, 1});
    path.closePath();
    path.moveToPoint({5, 5});
    path.lineToPoint({6, 5});
    // The subpaths change places and each runs backwards: (6, 5), (5, 5), then (1, 1), (1, 0), (0,
    // 0) and the close, which stays at the end of its own subpath.
    BezierPath r = path.bezierPathByReversingPath();
    ASSERT_EQ(r.elementCount(), path.elementCount());
    EXPECT_EQ(r.firstPoint(), (Point{6, 5}));
    EXPECT_EQ(r.elementAtIndex(2).type, BezierPath::ElementType::MoveTo);
    EXPECT_EQ(r.elementAtIndex(2).points[0], (Point{1, 1}));
    EXPECT_EQ(r.elements().back().type, BezierPath::ElementType::ClosePath);
    EXPECT_EQ(r.bezierPathByReversingPath().elements(), path.elements());
}

TEST(BezierPath, NewPathsTakeTheDefaults) {
    BezierPath::setDefaultWindingRule(WindingRule::EvenOdd);
    BezierPath::setDefaultLineCapStyle(LineCapStyle::Round);
    BezierPath p;
    EXPECT_EQ(p.windingRule(), WindingRule::EvenOdd);
    EXPECT_EQ(p.lineCapStyle(), LineCapStyle::Round);
    // The defaults belong to the class, so paths built by later tests in this process would
    // otherwise start with EvenOdd and Round.
    BezierPath::setDefaultWindingRule(WindingRule::NonZero);
    BezierPath::setDefaultLineCapStyle(LineCapStyle::Butt);
}

TEST(BezierPath, BoundsReachTheExtremesOfCurves) {
    // bounds must be tight, while controlPointBounds takes in the control points. For the arch y
    // is 12t(1 - t), which peaks at 3 for t = 0.5 although the controls lie at 4. A trailing move
    // counts too: (4, 4) widens the lines to 7.
    struct Case {
        const char *what;
        BezierPath path;
        Rect bounds, controlBounds;
    };
    auto curve = [](Point from, Point end, Point c1, Point c2) {
        BezierPath p;
        p.moveToPoint(from);
        p.curveToPoint(end, c1, c2);
        return p;
    };
    BezierPath lines;
    lines.moveToPoint({1, 2});
    lines.lineToPoint({-3, 5});
    lines.closePath();
    lines.moveToPoint({4, 4});
    BezierPath point;
    point.moveToPoint({3, 4});
    Case cases[] = {
        {"empty", BezierPath(), Rect(), Rect()},
        {"one point", point, Rect(3, 4, 0, 0), Rect(3, 4, 0, 0)},
        {"lines and a later move", lines, Rect(-3, 2, 7, 3), Rect(-3, 2, 7, 3)},
        // An arch: y peaks at 0.75 of the control height.
        {"arch", curve({0, 0}, {4, 0}, {0, 4}, {4, 4}), Rect(0, 0, 4, 3), Rect(0, 0, 4, 4)},
        // Both coordinates overshoot the end points, one of them twice (an S in x).
        {"s-curve", curve({0, 0}, {0, 8}, {6, 0}, {-6, 8}), Rect(-1.7320508f, 0, 3.4641016f, 8), Rect(-6, 0, 12, 8)},
        {"curve inside its ends", curve({0, 0}, {3, 3}, {1, 1}, {2, 2}), Rect(0, 0, 3, 3), Rect(0, 0, 3, 3)},
    };
    for (const auto &c : cases) {
        Rect b = c.path.bounds();
        EXPECT_NEAR(b.minX(), c.bounds.minX(), 1e-5) << c.what;
        EXPECT_NEAR(b.minY(), c.bounds.minY(), 1e-5) << c.what;
        EXPECT_NEAR(b.size.width, c.bounds.size.width, 1e-5) << c.what;
        EXPECT_NEAR(b.size.height, c.bounds.size.height, 1e-5) << c.what;
        EXPECT_EQ(c.path.controlPointBounds(), c.controlBounds) << c.what;
    }
}

TEST(BezierPath, RectanglePath) {
    BezierPath p = BezierPath::bezierPathWithRect(Rect(1, 2, 3, 4));
    using E = BezierPath::ElementType;
    std::vector<BezierPath::Element> expected = {
        {E::MoveTo, {{1, 2}}}, {E::LineTo, {{4, 2}}}, {E::LineTo, {{4, 6}}}, {E::LineTo, {{1, 6}}}, {E::ClosePath, {}}};
    EXPECT_EQ(p.elements(), expected) << p;
    EXPECT_EQ(p.bounds(), Rect(1, 2, 3, 4));
    // Closing returns the current point to the start of the subpath.
    EXPECT_EQ(p.currentPoint(), (Point{1, 2}));
}
