/*
 * Reads and writes a line style in one of two layouts, chosen by a type that the caller passes in
 * and that is not itself in the bytes. The reading constructor and dataRepresentation mirror each
 * other field by field, so a change to one needs the same change in the other. The stream operator
 * prints what description builds.
 */
#include "model/shapes/LineStyle.h"

#include "model/io/SWFMutableData.h"

#include <sstream>

LineStyle::LineStyle(int type, bool alpha, SWFData &data) : _type(type), _alpha(alpha) {
    if (_type == 1) {
        _width = data.readUI16();
        _color = data.readColorWithAlpha(_alpha);
    } else if (_type == 2) {
        _width = data.readUI16();
        // The bit fields fill two bytes: start cap 1, join 2, the fill flag and pixel hinting make
        // the first one 0x69.
        _startCapStyle = static_cast<int>(data.readUBits(2));
        _joinStyle = static_cast<int>(data.readUBits(2));
        _hasFillFlag = data.readUBits(1) != 0;
        _noHScaleFlag = data.readUBits(1) != 0;
        _noVScaleFlag = data.readUBits(1) != 0;
        _pixelHintingFlag = data.readUBits(1) != 0;
        // These five bits are dropped here and written back as zero.
        data.readUBits(5);
        _noClose = data.readUBits(1) != 0;
        _endCapStyle = static_cast<int>(data.readUBits(2));
        // The limit is in the data just for this join style; reading it for another would shift
        // the colour or fill after it.
        if (_joinStyle == MiterJoin)
            _miterLimitFactor = data.float16();
        // The flag picks one of the two, and both are read with alpha whatever _alpha holds.
        if (!_hasFillFlag)
            _color = data.readColorWithAlpha(true);
        else
            _fillType = std::make_shared<FillStyle>(data, true);
    }
}

Bytes LineStyle::dataRepresentation() const {
    SWFMutableData out;
    if (_type == 1) {
        out.writeUI16(_width);
        out.writeColor(_color.value_or(Color()), _alpha);
    } else if (_type == 2) {
        out.writeUI16(_width);
        out.writeUBits(2, static_cast<uint32_t>(_startCapStyle));
        out.writeUBits(2, static_cast<uint32_t>(_joinStyle));
        out.writeUBits(1, _hasFillFlag);
        out.writeUBits(1, _noHScaleFlag);
        out.writeUBits(1, _noVScaleFlag);
        out.writeUBits(1, _pixelHintingFlag);
        out.writeUBits(5, 0);
        out.writeUBits(1, _noClose);
        out.writeUBits(2, static_cast<uint32_t>(_endCapStyle));
        if (_joinStyle == MiterJoin)
            out.writeFloat16(_miterLimitFactor);
        // The extended style always carries an alpha byte, whatever the shape's colours do.
        if (!_hasFillFlag)
            out.writeColor(_color.value_or(Color()), true);
        else if (_fillType)
            out.appendBytes(_fillType->dataRepresentation());
    }
    return out.takeData();
}

std::string LineStyle::description() const {
    std::ostringstream os;
    os << "LineStyle type:" << _type << " width:" << _width << ", color:";
    if (_color)
        os << *_color;
    else
        os << "(null)";
    return os.str();
}

std::ostream &operator<<(std::ostream &os, const LineStyle &s) {
    return os << s.description();
}
