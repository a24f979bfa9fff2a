/*
 * Keeps a chain of edges in a deque with a direction flag, so that reversing just flips the flag
 * and each access translates positions and ends. Drawing and joining go through edgeAt, pushBack
 * and pushFront, which hide the stored order.
 */
#include "model/shapes/FillChain.h"

Point FillChain::start() const {
    if (_edges.empty())
        return _origin;
    return _reversed ? _edges.back().to : _edges.front().from;
}

Point FillChain::end() const {
    if (_edges.empty())
        return _origin;
    return _reversed ? _edges.front().from : _edges.back().to;
}

FillChain::Edge FillChain::edgeAt(size_t i) const {
    return _reversed ? _edges[_edges.size() - 1 - i].reversed() : _edges[i];
}

void FillChain::pushBack(const Edge &e) {
    // In a reversed chain the logical end is the deque's front, and the edge is stored turned
    // round so that edgeAt turns it back.
    if (_reversed)
        _edges.push_front(e.reversed());
    else
        _edges.push_back(e);
}

void FillChain::pushFront(const Edge &e) {
    if (_reversed)
        _edges.push_back(e.reversed());
    else
        _edges.push_front(e);
}

void FillChain::lineToPoint(Point p) {
    // An empty chain's end is its origin, so the first edge starts there.
    pushBack({end(), {}, {}, p, false});
}

void FillChain::curveToPoint(Point endPoint, Point control1, Point control2) {
    pushBack({end(), control1, control2, endPoint, true});
}

void FillChain::append(FillChain &&other, bool backwards) {
    if (backwards)
        other.reverse();
    // Joining 5 edges to a chain of 2 moves just the 2, last one first, so that they end up in
    // order.
    if (other.size() > size()) {
        // Move this chain's edges in front of the other's and take over its storage.
        for (size_t i = size(); i-- > 0;)
            other.pushFront(edgeAt(i));
        // A swap, not a move: moving a deque allocates a fresh empty one for the source.
        _edges.swap(other._edges);
        // The flag describes the stored order, so it must come along with the swapped deque.
        _reversed = other._reversed;
        return;
    }
    for (size_t i = 0; i < other.size(); i++)
        pushBack(other.edgeAt(i));
}

void FillChain::appendEdges(BezierPath &path) const {
    for (size_t i = 0; i < size(); i++) {
        Edge e = edgeAt(i);
        if (e.curve)
            path.curveToPoint(e.to, e.control1, e.control2);
        else
            path.lineToPoint(e.to);
    }
}

void FillChain::appendToPath(BezierPath &path) const {
    path.moveToPoint(start());
    appendEdges(path);
}

PathSegment FillChain::pathSegment() const {
    PathSegment segment(_style, start());
    appendEdges(segment.path());
    return segment;
}
