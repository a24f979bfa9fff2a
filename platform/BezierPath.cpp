#include "platform/BezierPath.h"

#include <algorithm>

namespace {
WindingRule gWindingRule = WindingRule::NonZero;
LineCapStyle gLineCap = LineCapStyle::Butt;
LineJoinStyle gLineJoin = LineJoinStyle::Miter;
} // namespace

bool operator==(const BezierPath::Element &a, const BezierPath::Element &b) {
    if (a.type != b.type)
        return false;
    int n = a.type == BezierPath::ElementType::CurveTo ? 3 : a.type == BezierPath::ElementType::ClosePath ? 0 : 1;
    for (int i = 0; i < n; i++)
        if (!(a.points[i] == b.points[i]))
            return false;
    return true;
}

BezierPath::BezierPath() : _windingRule(gWindingRule), _lineCap(gLineCap), _lineJoin(gLineJoin) {}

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
    _elements.push_back({ElementType::CurveTo, {control1, control2, end}});
}

void BezierPath::closePath() {
    if (!_elements.empty() && _elements.back().type != ElementType::ClosePath)
        _elements.push_back({ElementType::ClosePath, {}});
}

void BezierPath::removeAllPoints() {
    _elements.clear();
}

void BezierPath::appendBezierPath(const BezierPath &other) {
    _elements.insert(_elements.end(), other._elements.begin(), other._elements.end());
}

void BezierPath::transformUsingAffineTransform(const AffineTransform &t) {
    for (auto &e : _elements)
        for (auto &p : e.points)
            p = t.transformPoint(p);
}

Point BezierPath::currentPoint() const {
    // After a close the pen stands at the start of the closed subpath.
    for (size_t i = _elements.size(); i-- > 0;) {
        const auto &e = _elements[i];
        if (e.type == ElementType::ClosePath) {
            for (size_t j = i; j-- > 0;)
                if (_elements[j].type == ElementType::MoveTo)
                    return _elements[j].points[0];
            return {};
        }
        return e.type == ElementType::CurveTo ? e.points[2] : e.points[0];
    }
    return {};
}

Point BezierPath::firstPoint() const {
    return _elements.empty() ? Point{} : _elements.front().points[0];
}

Rect BezierPath::controlPointBounds() const {
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const auto &e : _elements) {
        int n = e.type == ElementType::CurveTo ? 3 : e.type == ElementType::ClosePath ? 0 : 1;
        for (int i = 0; i < n; i++) {
            Point p = e.points[i];
            if (!any) {
                x0 = x1 = p.x;
                y0 = y1 = p.y;
                any = true;
            } else {
                x0 = std::min(x0, p.x);
                y0 = std::min(y0, p.y);
                x1 = std::max(x1, p.x);
                y1 = std::max(y1, p.y);
            }
        }
    }
    return any ? Rect(x0, y0, x1 - x0, y1 - y0) : Rect();
}

BezierPath BezierPath::bezierPathByReversingPath() const {
    BezierPath out = *this;
    out._elements.clear();
    // Subpaths from the last to the first, each reversed.
    size_t end = _elements.size();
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
            const auto &e = _elements[i];
            Point to = endPoint(i - 1);
            if (e.type == ElementType::CurveTo)
                out._elements.push_back({ElementType::CurveTo, {e.points[1], e.points[0], to}});
            else
                out._elements.push_back({ElementType::LineTo, {to, {}, {}}});
        }
        if (closed)
            out.closePath();
        end = start;
    }
    return out;
}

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
