/*
 * Models a gradient stop that can be parsed from data or filled by setters, and turned back into
 * bytes.
 */
#pragma once

#include "model/io/SWFData.h"
#include "platform/Bytes.h"
#include "platform/Color.h"

#include <optional>
#include <ostream>

// One stop of a gradient ramp: a ratio from 0 to 255 and its colour.
class GradientRecord {
public:
    GradientRecord() = default;
    GradientRecord(SWFData &data, bool alpha);

    [[nodiscard]] int ratio() const { return _ratio; }
    void setRatio(int ratio) { _ratio = ratio; }
    [[nodiscard]] const std::optional<Color> &color() const { return _color; }
    void setColor(std::optional<Color> color) { _color = color; }

    [[nodiscard]] Bytes dataRepresentation() const;

private:
    // Fixed at construction, and false for a default-constructed record, whose colour is then
    // written without alpha.
    bool _alpha = false;
    int _ratio = 0;
    std::optional<Color> _color;
};

std::ostream &operator<<(std::ostream &os, const GradientRecord &r);
