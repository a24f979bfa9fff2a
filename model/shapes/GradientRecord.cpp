/*
 * Reads and writes one gradient stop as a ratio byte followed by its colour, with or without alpha
 * as the record was built.
 */
#include "model/shapes/GradientRecord.h"

#include "model/io/SWFMutableData.h"

GradientRecord::GradientRecord(SWFData &data, bool alpha) : _alpha(alpha) {
    _ratio = data.readUI8();
    _color = data.readColorWithAlpha(_alpha);
}

Bytes GradientRecord::dataRepresentation() const {
    SWFMutableData out;
    out.writeUI8(_ratio);
    // An unset colour is written as a default Color.
    out.writeColor(_color.value_or(Color()), _alpha);
    return out.takeData();
}

std::ostream &operator<<(std::ostream &os, const GradientRecord &r) {
    os << "GradientRecord ratio:" << r.ratio() << " color:";
    if (r.color())
        return os << *r.color();
    return os << "none";
}
