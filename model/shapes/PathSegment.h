#pragma once

#include "model/shapes/ShapeStyle.h"
#include "platform/BezierPath.h"
#include "platform/Geometry.h"

#include <memory>
#include <ostream>

// One built path of a shape with the style it is drawn with. While the shape is built it is a fill chain or a
// line run in twips whose start is its first point; afterwards the path is in pixels and the start keeps twips.
class PathSegment {
public:
    PathSegment(std::shared_ptr<ShapeStyle> style, Point point);

    [[nodiscard]] Point start() const { return _start; }
    void setStart(Point p) { _start = p; }
    [[nodiscard]] const BezierPath &path() const { return _path; }
    [[nodiscard]] BezierPath &path() { return _path; }
    [[nodiscard]] const std::shared_ptr<ShapeStyle> &style() const { return _style; }
    void setStyle(std::shared_ptr<ShapeStyle> style) { _style = std::move(style); }

private:
    std::shared_ptr<ShapeStyle> _style;
    Point _start;
    BezierPath _path;
};

std::ostream &operator<<(std::ostream &os, const PathSegment &s);
