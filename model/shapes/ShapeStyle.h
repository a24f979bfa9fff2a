#pragma once

// Common base of the fill and line styles, so that a built path can hold either; users tell them apart by class.
class ShapeStyle {
public:
    virtual ~ShapeStyle() = default;
};
