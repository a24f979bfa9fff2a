/*
 * Stores a path as a flat list of elements and answers geometric questions by walking it. The
 * drawing calls insert a move-to where one is missing, and the current point, the bounds and the
 * reversal rely on that. The defaults are copied into a path when it is constructed, so changing
 * them later leaves existing paths alone. Curve bounds come from the turning points of each cubic,
 * and reversal builds a new list subpath by subpath.
 */
#include "platform/BezierPath.h"

#include <algorithm>
#include <cmath>

namespace {
WindingRule gWindingRule = WindingRule::NonZero;
LineCapStyle gLineCap = LineCapStyle::Butt;
LineJoinStyle gLineJoin = LineJoinStyle::Miter;
} // namespace

bool operator==(const BezierPath::Element &a, const BezierPath::Element &b) {
    if (a.type != b.type)
        return false;
    // Compares just the points that the element type uses; a close has none, so two closes are
    // equal whatever their points hold.
    int n = a.type == BezierPath::ElementType::CurveTo ? 3 : a.type == BezierPath::ElementType::ClosePath ? 0 : 1;
    for (int i = 0; i < n; i++)
        if (!(a.points[i] == b.points[i]))
            return false;
    return true;
}

BezierPath::BezierPath() : _windingRule(gWindingRule), _lineCap(gLineCap), _lineJoin(gLineJoin) {}

BezierPath BezierPath::bezierPathWithRect(const Rect &r) {
    BezierPath path;
    path.moveToPoint({r.minX(), r.minY()});
    path.lineToPoint({r.maxX(), r.minY()});
    path.lineToPoint({r.maxX(), r.maxY()});
    path.lineToPoint({r.minX(), r.maxY()});
    // The close supplies the fourth edge.
    path.closePath();
    return path;
}

void BezierPath::setDefaultWindingRule(WindingRule rule) {
    gWindingRule = rule;
}
void BezierPath::setDefaultLineCapStyle(LineCapStyle style) {
    gLineCap = style;
}
void BezierPath::setDefaultLineJoinStyle(LineJoinStyle style) {
    gLineJoin = style;
}
WindingRule BezierPath::defaultWindingRule() {
    return gWindingRule;
}
LineCapStyle BezierPath::defaultLineCapStyle() {
    return gLineCap;
}
LineJoinStyle BezierPath::defaultLineJoinStyle() {
    return gLineJoin;
}

void BezierPath::moveToPoint(Point p) {
    _elements.push_back({ElementType::MoveTo, {p, {}, {}}});
}

// On an empty path the given point becomes the start, so a first line to (5, 5) has zero length.
// After a close, the new subpath begins where the closed one began.
void BezierPath::startSubpathIfNeeded(Point p) {
    // A drawing element always follows a move-to of its own subpath.
    if (_elements.empty())
        moveToPoint(p);
    else if (_elements.back().type == ElementType::ClosePath)
        moveToPoint(currentPoint());
}

void BezierPath::lineToPoint(Point p) {
    startSubpathIfNeeded(p);
    _elements.push_back({ElementType::LineTo, {p, {}, {}}});
}

void BezierPath::curveToPoint(Point end, Point control1, Point control2) {
    startSubpathIfNeeded(end);
    // The end point is the first argument but the last stored point.
    _elements.push_back({ElementType::CurveTo, {control1, control2, end}});
}

void BezierPath::closePath() {
    // Closing an empty or already closed path adds nothing, so the first element is a move-to.
    if (!_elements.empty() && _elements.back().type != ElementType::ClosePath)
        _elements.push_back({ElementType::ClosePath, {}});
}

void BezierPath::removeAllPoints() {
    _elements.clear();
}

// The other path brings its own leading move-to and so stays a separate subpath; its drawing
// attributes are not taken over.
void BezierPath::appendBezierPath(const BezierPath &other) {
    _elements.insert(_elements.end(), other._elements.begin(), other._elements.end());
}

void BezierPath::transformUsingAffineTransform(const AffineTransform &t) {
    // Unused points are transformed too, which has no effect on comparison or bounds. The line
    // width is not scaled.
    for (auto &e : _elements)
        for (auto &p : e.points)
            p = t.transformPoint(p);
}

Point BezierPath::currentPoint() const {
    // After a close the pen stands at the start of the closed subpath.
    for (size_t i = _elements.size(); i-- > 0;) {
        const auto &e = _elements[i];
        if (e.type == ElementType::ClosePath) {
            // Testing before the decrement lets the unsigned index reach 0 without wrapping.
            for (size_t j = i; j-- > 0;)
                if (_elements[j].type == ElementType::MoveTo)
                    return _elements[j].points[0];
            return {};
        }
        return e.type == ElementType::CurveTo ? e.points[2] : e.points[0];
    }
    return {};
}

// The first element is a move-to, so its first point is the start of the path; an empty path gives
// the default point.
Point BezierPath::firstPoint() const {
    return _elements.empty() ? Point{} : _elements.front().points[0];
}

namespace {
// Grows to take in points; empty until the first one.
struct BoundsBuilder {
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    void add(Point p) {
        // The first point sets both corners. Growing from the zero defaults instead would pull the
        // origin into the rectangle of a path that lies away from it.
        if (!any) {
            x0 = x1 = p.x;
            y0 = y1 = p.y;
            any = true;
            return;
        }
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    [[nodiscard]] Rect rect() const { return any ? Rect(x0, y0, x1 - x0, y1 - y0) : Rect(); }
};

// The parameters in (0, 1) where one coordinate of the cubic p0 c1 c2 p3 turns: the roots of its derivative
// 3(a t^2 + b t + c), computed in double so that flat curves find their turns.
int cubicExtremes(double p0, double c1, double c2, double p3, double t[2]) {
    // For the values 0, 1, 1, 0 this gives a = 0, b = -2 and c = 1, so the turn is at t = 0.5,
    // where the curve reaches 0.75, short of its control points at 1.
    double a = -p0 + 3 * c1 - 3 * c2 + p3, b = 2 * (p0 - 2 * c1 + c2), c = c1 - p0;
    double roots[2];
    int n = 0;
    const double scale = std::max({std::fabs(a), std::fabs(b), std::fabs(c)});
    // All coefficients are zero when the coordinate is constant, so there is no turn.
    if (scale == 0)
        return 0;
    // The quadratic term is judged against the largest coefficient, so the test works at any
    // drawing scale. When it is negligible the derivative is solved as a line, since dividing by
    // such a small a would be unstable.
    if (std::fabs(a) <= 1e-12 * scale) {
        if (b != 0)
            roots[n++] = -c / b;
    } else {
        double d = b * b - 4 * a * c;
        // A negative discriminant means the coordinate runs one way along the whole curve.
        if (d >= 0) {
            double s = std::sqrt(d);
            roots[n++] = (-b + s) / (2 * a);
            roots[n++] = (-b - s) / (2 * a);
        }
    }
    int kept = 0;
    // Turns at or beyond the ends are dropped, because bounds() adds the end points itself.
    for (int i = 0; i < n; i++)
        if (roots[i] > 0 && roots[i] < 1)
            t[kept++] = roots[i];
    return kept;
}

double cubicAt(double p0, double c1, double c2, double p3, double t) {
    double u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * p3;
}
} // namespace

Rect BezierPath::controlPointBounds() const {
    BoundsBuilder b;
    for (const auto &e : _elements) {
        int n = e.type == ElementType::CurveTo ? 3 : e.type == ElementType::ClosePath ? 0 : 1;
        for (int i = 0; i < n; i++)
            b.add(e.points[i]);
    }
    return b.rect();
}

Rect BezierPath::bounds() const {
    BoundsBuilder b;
    Point current;
    for (const auto &e : _elements) {
        switch (e.type) {
        case ElementType::MoveTo:
        case ElementType::LineTo:
            current = e.points[0];
            b.add(current);
            break;
        case ElementType::CurveTo: {
            const Point &c1 = e.points[0], &c2 = e.points[1], &end = e.points[2];
            b.add(end);
            // Each coordinate has at most two turns, so four places suffice; the y turns are
            // written after the x turns.
            double t[4];
            int n = cubicExtremes(current.x, c1.x, c2.x, end.x, t);
            n += cubicExtremes(current.y, c1.y, c2.y, end.y, t + n);
            // The whole point is added at each turn. It lies on the curve, so its other coordinate
            // cannot widen the rectangle beyond the path.
            for (int i = 0; i < n; i++)
                b.add({static_cast<float>(cubicAt(current.x, c1.x, c2.x, end.x, t[i])),
                       static_cast<float>(cubicAt(current.y, c1.y, c2.y, end.y, t[i]))});
            // The next element starts here, so this must follow the use of the old start point
            // above.
            current = end;
            break;
        }
        case ElementType::ClosePath:
            // The closing line joins two points already included, and the next subpath sets its
            // own start.
            break;
        }
    }
    return b.rect();
}

BezierPath BezierPath::bezierPathByReversingPath() const {
    // Copying first carries over the winding rule, caps, joins and line width, where a fresh path
    // would take the current defaults.
    BezierPath out = *this;
    out._elements.clear();
    // Subpaths from the last to the first, each reversed.
    size_t end = _elements.size();
    // Here end is one past the subpath being reversed and start is its move-to. For move A, line
    // B, line C, close, the result is move C, line B, line A, close.
    while (end > 0) {
        size_t start = end - 1;
        while (start > 0 && _elements[start].type != ElementType::MoveTo)
            start--;
        bool closed = _elements[end - 1].type == ElementType::ClosePath;
        size_t last = closed ? end - 1 : end; // one past the last drawing element
        // Point where each element ends, from the move-to on.
        auto endPoint = [&](size_t i) {
            const auto &e = _elements[i];
            return e.type == ElementType::CurveTo ? e.points[2] : e.points[0];
        };
        out.moveToPoint(endPoint(last - 1));
        for (size_t i = last - 1; i > start; i--) {
            // Element i runs from the end of element i - 1 to its own end, so its reverse is drawn
            // to the end of the one before.
            const auto &e = _elements[i];
            Point to = endPoint(i - 1);
            // Running a cubic backwards swaps its two control points; the shape stays the same.
            if (e.type == ElementType::CurveTo)
                out._elements.push_back({ElementType::CurveTo, {e.points[1], e.points[0], to}});
            else
                out._elements.push_back({ElementType::LineTo, {to, {}, {}}});
        }
        // The close was left out of the loop and is put back last, so a closed subpath stays
        // closed.
        if (closed)
            out.closePath();
        end = start;
    }
    return out;
}

// Replaces the elements alone, built in full before the old ones are cleared.
void BezierPath::reversePath() {
    BezierPath reversed = bezierPathByReversingPath();
    removeAllPoints();
    appendBezierPath(reversed);
}

std::ostream &operator<<(std::ostream &os, const BezierPath &p) {
    os << "path{";
    for (const auto &e : p.elements()) {
        switch (e.type) {
        case BezierPath::ElementType::MoveTo:
            os << " M" << e.points[0];
            break;
        case BezierPath::ElementType::LineTo:
            os << " L" << e.points[0];
            break;
        case BezierPath::ElementType::CurveTo:
            os << " C" << e.points[0] << e.points[1] << e.points[2];
            break;
        case BezierPath::ElementType::ClosePath:
            os << " Z";
            break;
        }
    }
    return os << " }";
}
