#pragma once

#include "model/io/SWFMutableData.h"
#include "model/shapes/ZezazShape.h"

#include <initializer_list>

#include <memory>
#include <optional>
#include <sstream>
#include <string>

// Records and shapes made in code for the shape tests, and a compact text of built paths.
namespace shapetest {

// Bytes written field by field, bit fields most significant bit first, as the SWF structures lay them out.
class Bits {
public:
    Bits &ub(int n, uint32_t v) {
        _out.writeUBits(n, v);
        return *this;
    }
    Bits &sb(int n, int32_t v) {
        _out.writeSBits(n, v);
        return *this;
    }
    Bits &bytes(std::initializer_list<int> values) {
        for (int v : values)
            _out.writeUI8(v);
        return *this;
    }
    Bits &append(const Bytes &b) {
        _out.flushBits();
        _out.appendBytes(b);
        return *this;
    }
    Bytes data() {
        _out.flushBits();
        return _out.data();
    }

private:
    SWFMutableData _out;
};

struct Change {
    std::optional<Point> move{};
    std::optional<int> fill0{};
    std::optional<int> fill1{};
    std::optional<int> line{};
    int newFills = -1; // >= 0: the record brings this many new solid fills
    int newLines = 0;
};

inline std::shared_ptr<ShapeRecord> change(const Change &c) {
    auto r = std::make_shared<StyleChangeRecord>();
    if (c.move) {
        r->setStateMoveTo(true);
        r->setMoveDeltaX(static_cast<int>(c.move->x));
        r->setMoveDeltaY(static_cast<int>(c.move->y));
    }
    if (c.fill0) {
        r->setStateFillStyle0(true);
        r->setFillStyle0(*c.fill0);
    }
    if (c.fill1) {
        r->setStateFillStyle1(true);
        r->setFillStyle1(*c.fill1);
    }
    if (c.line) {
        r->setStateLineStyle(true);
        r->setLineStyle(*c.line);
    }
    if (c.newFills >= 0) {
        r->setStateNewStyles(true);
        for (int i = 0; i < c.newFills; i++)
            r->fillStyles().push_back(std::make_shared<FillStyle>(0, Color{0, 0, 1, 1}));
        for (int i = 0; i < c.newLines; i++)
            r->lineStyles().push_back(std::make_shared<LineStyle>(40, Color{0, 1, 0, 1}));
    }
    return r;
}

inline std::shared_ptr<ShapeRecord> edge(int dx, int dy) {
    return std::make_shared<StraightEdgeRecord>(dx, dy);
}

inline std::shared_ptr<ShapeRecord> curve(int cx, int cy, int ax, int ay) {
    return std::make_shared<CurvedEdgeRecord>(cx, cy, ax, ay);
}

// A shape with header styles (fills and lines of distinct colours), or without style lists when both are -1.
inline std::unique_ptr<ZezazShape> shapeWithStyles(int fills, int lines) {
    if (fills < 0)
        return std::make_unique<ZezazShape>(false, false);
    auto shape = std::make_unique<ZezazShape>(true, true);
    for (int i = 0; i < fills; i++)
        shape->addFillStyle(std::make_shared<FillStyle>(0, Color{1, static_cast<float>(i) / 8, 0, 1}));
    for (int i = 0; i < lines; i++)
        shape->addLineStyle(std::make_shared<LineStyle>(20 * (i + 1), Color{0, 0, 0, 1}));
    return shape;
}

inline std::string pathText(const BezierPath &path) {
    std::ostringstream os;
    auto pt = [&](Point p) { os << p.x << "," << p.y; };
    for (const auto &e : path.elements()) {
        if (os.tellp() > 0)
            os << " ";
        switch (e.type) {
        case BezierPath::ElementType::MoveTo:
            os << "M";
            pt(e.points[0]);
            break;
        case BezierPath::ElementType::LineTo:
            os << "L";
            pt(e.points[0]);
            break;
        case BezierPath::ElementType::CurveTo:
            os << "C";
            pt(e.points[0]);
            os << " ";
            pt(e.points[1]);
            os << " ";
            pt(e.points[2]);
            break;
        case BezierPath::ElementType::ClosePath:
            os << "Z";
            break;
        }
    }
    return os.str();
}

// "F<n>: path" or "L<n>: path" by the style's 1-based place in the shape's lists; "F?" and "L?" for styles
// the shape's lists do not hold (the defaults of a shape without styles).
inline std::string segmentText(const ZezazShape &shape, const PathSegment &segment) {
    auto place = [&](const auto &list) -> std::string {
        if (list)
            for (size_t i = 0; i < list->size(); i++)
                if ((*list)[i] == segment.style())
                    return std::to_string(i + 1);
        return "?";
    };
    bool isFill = dynamic_cast<const FillStyle *>(segment.style().get()) != nullptr;
    return std::string(isFill ? "F" : "L") + (isFill ? place(shape.fillStyles()) : place(shape.lineStyles())) + ": " +
           pathText(segment.path());
}

} // namespace shapetest
