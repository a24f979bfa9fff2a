#pragma once

#include <ostream>

// Point, size and rectangle in float coordinates, with the rules the model relies on:
// an empty rectangle takes no part in a union, and a point on the right or top edge lies outside.
struct Point {
    float x = 0;
    float y = 0;

    friend bool operator==(const Point &, const Point &) = default;
};

struct Size {
    float width = 0;
    float height = 0;

    friend bool operator==(const Size &, const Size &) = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(float x, float y, float width, float height) : origin{x, y}, size{width, height} {}

    [[nodiscard]] float minX() const { return origin.x; }
    [[nodiscard]] float minY() const { return origin.y; }
    [[nodiscard]] float maxX() const { return origin.x + size.width; }
    [[nodiscard]] float maxY() const { return origin.y + size.height; }
    [[nodiscard]] bool isEmpty() const { return !(size.width > 0) || !(size.height > 0); }
    [[nodiscard]] bool containsPoint(Point p) const {
        return !isEmpty() && p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
    }
    [[nodiscard]] Rect unionWith(const Rect &other) const;
    [[nodiscard]] Rect intersection(const Rect &other) const;
    [[nodiscard]] Rect insetBy(float dx, float dy) const {
        return {minX() + dx, minY() + dy, size.width - 2 * dx, size.height - 2 * dy};
    }

    friend bool operator==(const Rect &, const Rect &) = default;
};

std::ostream &operator<<(std::ostream &os, const Point &p);
std::ostream &operator<<(std::ostream &os, const Size &s);
std::ostream &operator<<(std::ostream &os, const Rect &r);
