#pragma once

#include "platform/AffineTransform.h"
#include "platform/Geometry.h"

#include <ostream>
#include <vector>

enum class WindingRule { NonZero, EvenOdd };
enum class LineCapStyle { Butt, Round, Square };
enum class LineJoinStyle { Miter, Round, Bevel };

// A path of move, line, cubic curve and close elements with its drawing attributes.
// New paths take the process-wide defaults of winding rule, line cap and line join.
class BezierPath {
public:
    enum class ElementType { MoveTo, LineTo, CurveTo, ClosePath };
    struct Element {
        ElementType type;
        Point points[3]; // MoveTo, LineTo: points[0]; CurveTo: control 1, control 2, end point

        friend bool operator==(const Element &a, const Element &b);
    };

    BezierPath();
    // A closed path around the rectangle: from its origin along x, then y, back to the origin.
    static BezierPath bezierPathWithRect(const Rect &r);

    static void setDefaultWindingRule(WindingRule rule);
    static void setDefaultLineCapStyle(LineCapStyle style);
    static void setDefaultLineJoinStyle(LineJoinStyle style);
    static WindingRule defaultWindingRule();
    static LineCapStyle defaultLineCapStyle();
    static LineJoinStyle defaultLineJoinStyle();

    void moveToPoint(Point p);
    void lineToPoint(Point p);
    void curveToPoint(Point end, Point control1, Point control2);
    void closePath();
    void removeAllPoints();
    void appendBezierPath(const BezierPath &other);
    void transformUsingAffineTransform(const AffineTransform &t);

    // Reverses the path in place: each subpath runs the other way and the subpaths come in reverse order,
    // so the first point becomes the old current point. Attributes stay as they are.
    void reversePath();
    [[nodiscard]] BezierPath bezierPathByReversingPath() const;

    [[nodiscard]] bool isEmpty() const { return _elements.empty(); }
    [[nodiscard]] size_t elementCount() const { return _elements.size(); }
    [[nodiscard]] const Element &elementAtIndex(size_t i) const { return _elements[i]; }
    [[nodiscard]] const std::vector<Element> &elements() const { return _elements; }
    [[nodiscard]] Point currentPoint() const;
    [[nodiscard]] Point firstPoint() const;
    // The rectangle of every point, control points included.
    [[nodiscard]] Rect controlPointBounds() const;
    // The smallest rectangle holding the drawn path: the end points and the extremes of its curves.
    [[nodiscard]] Rect bounds() const;

    [[nodiscard]] WindingRule windingRule() const { return _windingRule; }
    void setWindingRule(WindingRule r) { _windingRule = r; }
    [[nodiscard]] LineCapStyle lineCapStyle() const { return _lineCap; }
    void setLineCapStyle(LineCapStyle s) { _lineCap = s; }
    [[nodiscard]] LineJoinStyle lineJoinStyle() const { return _lineJoin; }
    void setLineJoinStyle(LineJoinStyle s) { _lineJoin = s; }
    [[nodiscard]] float lineWidth() const { return _lineWidth; }
    void setLineWidth(float w) { _lineWidth = w; }

private:
    void startSubpathIfNeeded(Point p);

    std::vector<Element> _elements;
    WindingRule _windingRule;
    LineCapStyle _lineCap;
    LineJoinStyle _lineJoin;
    float _lineWidth = 1;
};

std::ostream &operator<<(std::ostream &os, const BezierPath &p);
