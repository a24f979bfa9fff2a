/*
 * Holds a line's width, colour and stroke settings, either parsed from data or given by
 * constructor and setters. The type and alpha are fixed at construction, with no setter, and
 * govern the layout that dataRepresentation writes.
 */
#pragma once

#include "model/io/SWFData.h"
#include "model/shapes/FillStyle.h"
#include "model/shapes/ShapeStyle.h"
#include "platform/Bytes.h"
#include "platform/Color.h"

#include <memory>
#include <optional>
#include <ostream>
#include <string>

// One line of a shape. Kind 1 is width and colour, kind 2 the extended style with caps, join, flags and an
// optional fill; kind 0 is made in code and reads and writes nothing.
class LineStyle : public ShapeStyle {
public:
    // The join style whose kind-2 line carries a miter limit.
    static constexpr int MiterJoin = 2;

    LineStyle() = default;
    LineStyle(int type, bool alpha, SWFData &data);
    // Leaves the type at 0 and alpha false, as the default constructor does.
    LineStyle(int width, const Color &color) : _width(width), _color(color) {}

    [[nodiscard]] int width() const { return _width; }
    void setWidth(int width) { _width = width; }
    [[nodiscard]] const std::optional<Color> &color() const { return _color; }
    void setColor(std::optional<Color> color) { _color = color; }
    [[nodiscard]] int startCapStyle() const { return _startCapStyle; }
    void setStartCapStyle(int style) { _startCapStyle = style; }
    [[nodiscard]] int joinStyle() const { return _joinStyle; }
    void setJoinStyle(int style) { _joinStyle = style; }
    [[nodiscard]] bool hasFillFlag() const { return _hasFillFlag; }
    // For type 2 this flag picks between colour and fill when writing; setFillType does not touch
    // it.
    void setHasFillFlag(bool flag) { _hasFillFlag = flag; }
    [[nodiscard]] bool noHScaleFlag() const { return _noHScaleFlag; }
    void setNoHScaleFlag(bool flag) { _noHScaleFlag = flag; }
    [[nodiscard]] bool noVScaleFlag() const { return _noVScaleFlag; }
    void setNoVScaleFlag(bool flag) { _noVScaleFlag = flag; }
    [[nodiscard]] bool pixelHintingFlag() const { return _pixelHintingFlag; }
    void setPixelHintingFlag(bool flag) { _pixelHintingFlag = flag; }
    [[nodiscard]] bool noClose() const { return _noClose; }
    void setNoClose(bool flag) { _noClose = flag; }
    [[nodiscard]] int endCapStyle() const { return _endCapStyle; }
    void setEndCapStyle(int style) { _endCapStyle = style; }
    [[nodiscard]] float miterLimitFactor() const { return _miterLimitFactor; }
    void setMiterLimitFactor(float factor) { _miterLimitFactor = factor; }
    [[nodiscard]] const std::shared_ptr<FillStyle> &fillType() const { return _fillType; }
    // The fill is shared, so a later change to it shows in any other line holding the same
    // pointer.
    void setFillType(std::shared_ptr<FillStyle> fill) { _fillType = std::move(fill); }

    [[nodiscard]] Bytes dataRepresentation() const;
    [[nodiscard]] std::string description() const;

private:
    int _type = 0;
    // Applies to the type 1 colour; type 2 colours have alpha regardless.
    bool _alpha = false;
    int _width = 0;
    // Stays unset when a type 2 line is read with a fill in place of a colour.
    std::optional<Color> _color;
    // The cap and join styles take two bits each in the data, so values read are 0 to 3.
    int _startCapStyle = 0;
    int _joinStyle = 0;
    bool _hasFillFlag = false;
    bool _noHScaleFlag = false;
    bool _noVScaleFlag = false;
    bool _pixelHintingFlag = false;
    bool _noClose = false;
    int _endCapStyle = 0;
    // Read and written just when _joinStyle equals MiterJoin; it stays 0 after a read with another
    // join.
    float _miterLimitFactor = 0;
    std::shared_ptr<FillStyle> _fillType;
};

std::ostream &operator<<(std::ostream &os, const LineStyle &s);
