/*
 * Combines rectangles by their edges, turning the outer or inner edges back into an origin and a
 * size, and prints the geometry types.
 */
#include "platform/Geometry.h"

#include <algorithm>

Rect Rect::unionWith(const Rect &other) const {
    // Otherwise an empty rectangle's origin would still stretch the result; when both are empty,
    // this one is returned.
    if (other.isEmpty())
        return *this;
    if (isEmpty())
        return other;
    float x0 = std::min(minX(), other.minX());
    float y0 = std::min(minY(), other.minY());
    float x1 = std::max(maxX(), other.maxX());
    float y1 = std::max(maxY(), other.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::intersection(const Rect &other) const {
    float x0 = std::max(minX(), other.minX());
    float y0 = std::max(minY(), other.minY());
    float x1 = std::min(maxX(), other.maxX());
    float y1 = std::min(maxY(), other.maxY());
    // Spans 0 to 10 and 10 to 20 only touch, so x1 equals x0 and the default empty rectangle
    // results.
    if (!(x1 > x0) || !(y1 > y0))
        return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

std::ostream &operator<<(std::ostream &os, const Point &p) {
    return os << "(" << p.x << ", " << p.y << ")";
}
std::ostream &operator<<(std::ostream &os, const Size &s) {
    return os << "(" << s.width << " x " << s.height << ")";
}
std::ostream &operator<<(std::ostream &os, const Rect &r) {
    return os << "{" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height << "}";
}
