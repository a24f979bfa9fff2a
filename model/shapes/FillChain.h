#pragma once

#include "model/shapes/PathSegment.h"
#include "model/shapes/ShapeStyle.h"
#include "platform/Geometry.h"

#include <deque>
#include <memory>

// A fill chain while a shape is built: edges drawn end to end with one fill style, in twips. It reverses in
// place at no cost and joins another chain by moving the shorter one's edges, so gluing many chains stays
// near linear where a path of elements would be copied again at every join.
class FillChain {
public:
    FillChain(std::shared_ptr<ShapeStyle> style, Point start) : _style(std::move(style)), _origin(start) {}

    [[nodiscard]] const std::shared_ptr<ShapeStyle> &style() const { return _style; }
    [[nodiscard]] Point start() const;
    [[nodiscard]] Point end() const;
    [[nodiscard]] bool holdsEdge() const { return !_edges.empty(); }

    void lineToPoint(Point p);
    void curveToPoint(Point end, Point control1, Point control2);
    void reverse() { _reversed = !_reversed; }
    // Adds the other chain's edges after this chain's end, backwards when asked; the other chain is used up.
    void append(FillChain &&other, bool backwards);

    // A path of one subpath: a move to the start and the edges.
    [[nodiscard]] PathSegment pathSegment() const;
    // The chain as a further subpath of a path.
    void appendToPath(BezierPath &path) const;

private:
    struct Edge {
        Point from;
        Point control1;
        Point control2;
        Point to;
        bool curve;

        [[nodiscard]] Edge reversed() const { return {to, control2, control1, from, curve}; }
    };

    [[nodiscard]] size_t size() const { return _edges.size(); }
    // The i-th edge in the chain's direction.
    [[nodiscard]] Edge edgeAt(size_t i) const;
    void pushBack(const Edge &e);
    void pushFront(const Edge &e);
    void appendEdges(BezierPath &path) const;

    std::shared_ptr<ShapeStyle> _style;
    Point _origin;
    std::deque<Edge> _edges;
    bool _reversed = false;
};
