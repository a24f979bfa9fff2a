#include "model/shapes/PathSegment.h"

PathSegment::PathSegment(std::shared_ptr<ShapeStyle> style, Point point) : _style(std::move(style)), _start(point) {
    // Shapes fill even-odd and stroke with round ends whatever the process-wide path defaults are.
    _path.setWindingRule(WindingRule::EvenOdd);
    _path.setLineCapStyle(LineCapStyle::Round);
    _path.setLineJoinStyle(LineJoinStyle::Round);
    _path.moveToPoint(point);
}

std::ostream &operator<<(std::ostream &os, const PathSegment &s) {
    return os << "PathSegment start:" << s.start() << " " << s.path();
}
