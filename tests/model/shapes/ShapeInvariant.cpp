/*
 * Replays a shape's records with a pen and the currently selected styles to list the segments each
 * style should draw, then walks the built paths to list what each style does draw. The two lists
 * are kept per style object, so styles of equal colour stay apart. Both sides are brought to
 * pixels and to one direction, sorted and compared exactly. Only when a fill's edges agree is it
 * asked whether its subpaths close.
 */
#include "ShapeInvariant.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>
#include <tuple>
#include <vector>

namespace shapetest {

namespace {

// A drawn edge in pixels: both ends and, for a curve, the two control points.
using Segment = std::array<float, 8>;

// The lexicographically smaller of the two directions stands for both. A line from (1, 0) to (0,
// 0) and its reverse both come out starting at (0, 0). Straight edges pass zero control points,
// which stay zero either way round.
Segment normalized(Point p0, Point c1, Point c2, Point p1) {
    Segment forward{p0.x, p0.y, c1.x, c1.y, c2.x, c2.y, p1.x, p1.y};
    Segment backward{p1.x, p1.y, c2.x, c2.y, c1.x, c1.y, p0.x, p0.y};
    return std::min(forward, backward);
}

// A style found on one side only keeps the other list empty and so shows up as a mismatch. The
// fill mark is set while walking the paths, so a style without a path keeps false.
struct StyleEdges {
    std::vector<Segment> expected;
    std::vector<Segment> drawn;
    bool isFill = false;
};

std::string pointText(float x, float y) {
    std::ostringstream os;
    os << "(" << x << ", " << y << ")";
    return os.str();
}

} // namespace

std::string checkBuiltShape(const ZezazShape &shape, bool requireClosedContours) {
    if (!shape.paths())
        return "not built";
    // Records count in twentieths of a pixel, so 20 becomes 1. The later comparison has no
    // tolerance, so these points must come out exactly as the built paths hold them.
    AffineTransform toPixels;
    toPixels.scaleBy(0.05f, 0.05f);
    auto px = [&](int64_t x, int64_t y) {
        return toPixels.transformPoint({static_cast<float>(x), static_cast<float>(y)});
    };

    std::map<const ShapeStyle *, StyleEdges> styles;
    const ShapeStyle *fill0 = nullptr;
    const ShapeStyle *fill1 = nullptr;
    const ShapeStyle *line = nullptr;
    int64_t x = 0;
    int64_t y = 0;
    int fillBase = 0;
    int lineBase = 0;
    // The header's styles come first in the shape's lists; the groups of new-styles records follow. A shape
    // without a list counts -1 of it.
    auto headerStyles = [&](const auto &list, auto groupStyles) {
        if (!list)
            return -1;
        size_t inGroups = 0;
        for (const auto &r : shape.shapeRecords())
            if (auto *c = dynamic_cast<StyleChangeRecord *>(r.get()); c && c->stateNewStyles())
                inGroups += groupStyles(*c);
        // With 6 fills in the list and one group of 5, the header is left with 1. That group then
        // starts at base 1, and its index 5 is the sixth fill.
        return static_cast<int>(list->size() - inGroups);
    };
    int fillCount = headerStyles(shape.fillStyles(), [](StyleChangeRecord &c) { return c.fillStyles().size(); });
    int lineCount = headerStyles(shape.lineStyles(), [](StyleChangeRecord &c) { return c.lineStyles().size(); });
    // A style selected on both sides gets the edge twice, and its paths must then hold it twice.
    auto addEdge = [&](Segment s) {
        for (const ShapeStyle *style : {fill0, fill1, line})
            if (style)
                styles[style].expected.push_back(s);
    };
    // Indices are 1-based within the current group, and 0 selects nothing. With a base of 3, index
    // 2 reads position 4 of the shape's list.
    auto fillAt = [&](int index) -> const ShapeStyle * {
        if (index == 0 || !shape.fillStyles())
            return nullptr;
        return shape.fillStyles()->at(static_cast<size_t>(index + fillBase - 1)).get();
    };
    auto lineAt = [&](int index) -> const ShapeStyle * {
        if (index == 0 || !shape.lineStyles())
            return nullptr;
        return shape.lineStyles()->at(static_cast<size_t>(index + lineBase - 1)).get();
    };

    bool defaultStyles = !shape.fillStyles() || !shape.lineStyles();
    for (const auto &record : shape.shapeRecords()) {
        if (auto *c = dynamic_cast<CurvedEdgeRecord *>(record.get())) {
            int64_t cx = x + c->controlDeltaX();
            int64_t cy = y + c->controlDeltaY();
            Point p0 = px(x, y);
            // The quadratic curve is raised to a cubic: the first control lies two thirds of the
            // way to the quadratic control, the second one third of the way from there to the
            // anchor. The divisions are on integers and drop the fraction, so a control delta of
            // 10 gives 6 and an anchor delta of 10 gives 3.
            Point c1 = px(x + 2 * int64_t{c->controlDeltaX()} / 3, y + 2 * int64_t{c->controlDeltaY()} / 3);
            Point c2 = px(cx + c->anchorDeltaX() / 3, cy + c->anchorDeltaY() / 3);
            x = cx + c->anchorDeltaX();
            y = cy + c->anchorDeltaY();
            addEdge(normalized(p0, c1, c2, px(x, y)));
        } else if (auto *e = dynamic_cast<StraightEdgeRecord *>(record.get())) {
            Point p0 = px(x, y);
            x += e->deltaX();
            y += e->deltaY();
            Point p1 = px(x, y);
            addEdge(normalized(p0, {}, {}, p1));
        } else if (auto *s = dynamic_cast<StyleChangeRecord *>(record.get())) {
            // A move sets the pen outright, whereas edges add to it.
            if (s->stateMoveTo()) {
                x = s->moveDeltaX();
                y = s->moveDeltaY();
            }
            // The bases must move before the selections below are resolved, because indices in
            // this same record already count within the new group. Styles selected earlier stay in
            // force until a record selects anew.
            if (s->stateNewStyles()) {
                fillBase = fillCount;
                lineBase = lineCount;
                fillCount += static_cast<int>(s->fillStyles().size());
                lineCount += static_cast<int>(s->lineStyles().size());
            }
            if (s->stateFillStyle0())
                fill0 = fillAt(s->fillStyle0());
            if (s->stateFillStyle1())
                fill1 = fillAt(s->fillStyle1());
            if (s->stateLineStyle())
                line = lineAt(s->lineStyle());
        }
    }
    if (defaultStyles)
        return ""; // the default styles are new objects the records cannot name

    std::ostringstream problems;
    for (const auto &segment : *shape.paths()) {
        auto &entry = styles[segment.style().get()];
        entry.isFill = dynamic_cast<const FillStyle *>(segment.style().get()) != nullptr;
        Point current;
        Point subpathStart;
        bool open = false;
        // An open fill subpath is noted as a segment whose first value is NaN, followed by its
        // start and end points. Line styles may stay open and leave no note.
        auto endSubpath = [&] {
            if (open && entry.isFill && !(current == subpathStart))
                entry.drawn.push_back({NAN, subpathStart.x, subpathStart.y, current.x, current.y});
            open = false;
        };
        for (const auto &element : segment.path().elements()) {
            switch (element.type) {
            case BezierPath::ElementType::MoveTo:
                endSubpath();
                current = subpathStart = element.points[0];
                break;
            case BezierPath::ElementType::LineTo:
                entry.drawn.push_back(normalized(current, {}, {}, element.points[0]));
                current = element.points[0];
                open = true;
                break;
            case BezierPath::ElementType::CurveTo:
                entry.drawn.push_back(normalized(current, element.points[0], element.points[1], element.points[2]));
                current = element.points[2];
                open = true;
                break;
            // Closing adds no segment to the drawn list; it only returns the pen to the start, so
            // that the subpath counts as closed.
            case BezierPath::ElementType::ClosePath:
                current = subpathStart;
                break;
            }
        }
        // The last subpath has no MoveTo after it to end it.
        endSubpath();
    }

    for (auto &[style, entry] : styles) {
        // Open subpaths were recorded with a NaN mark; they are judged below, not as edges.
        std::vector<Segment> openEnds;
        // The marks have to go before sorting, since NaN has no place in an ordering and equals
        // nothing, itself included.
        std::erase_if(entry.drawn, [&](const Segment &s) {
            if (!std::isnan(s[0]))
                return false;
            openEnds.push_back(s);
            return true;
        });
        std::sort(entry.expected.begin(), entry.expected.end());
        std::sort(entry.drawn.begin(), entry.drawn.end());
        if (entry.expected != entry.drawn) {
            problems << "style " << style << ": " << entry.expected.size() << " edges in the records, "
                     << entry.drawn.size() << " drawn; ";
            continue;
        }
        if (!entry.isFill || openEnds.empty() || !requireClosedContours)
            continue;
        // The style's edges close when every end point is met an even number of times.
        std::map<std::pair<float, float>, int> degree;
        // Only the two ends count, not the control points. A triangle meets each corner twice and
        // must close; a lone edge meets each end once, so its open subpath is accepted.
        for (const auto &s : entry.expected) {
            degree[{s[0], s[1]}]++;
            degree[{s[6], s[7]}]++;
        }
        bool closes = std::all_of(degree.begin(), degree.end(), [](const auto &d) { return d.second % 2 == 0; });
        if (closes)
            problems << "fill style " << style << " has an open subpath from "
                     << pointText(openEnds[0][1], openEnds[0][2]) << " to " << pointText(openEnds[0][3], openEnds[0][4])
                     << "; ";
    }
    return problems.str();
}

} // namespace shapetest
