/*
 * Converts a fill style between its file bytes and its fields, with the type code choosing the
 * layout in both directions. kindForType maps the code to a kind, and the reading constructor and
 * dataRepresentation both switch on that kind, so their field order must stay in step. Bitmap
 * matrices are rescaled on the way in and out.
 */
#include "model/shapes/FillStyle.h"

#include "model/io/SWFMutableData.h"

#include <array>
#include <utility>

namespace {

// Several codes share a layout, so the exact code stays in _type and is written back from there.
constexpr std::array<std::pair<int, FillStyle::Kind>, 8> kFillKinds{{
    {0x00, FillStyle::Kind::Solid},
    {0x10, FillStyle::Kind::Gradient},
    {0x12, FillStyle::Kind::Gradient},
    {0x13, FillStyle::Kind::FocalGradient},
    {0x40, FillStyle::Kind::Bitmap},
    {0x41, FillStyle::Kind::Bitmap},
    {0x42, FillStyle::Kind::Bitmap},
    {0x43, FillStyle::Kind::Bitmap},
}};

AffineTransform scaledLinearPart(const AffineTransform &t, float factor, bool divide) {
    AffineTransformStruct s = t.transformStruct();
    // Just the four linear terms change; the translation stays as it was. An m11 of 20 from the
    // file becomes 1, and 20 again on writing.
    for (float *v : {&s.m11, &s.m12, &s.m21, &s.m22})
        *v = divide ? *v / factor : *v * factor;
    return AffineTransform(s);
}

} // namespace

FillStyle::Kind FillStyle::kindForType(int type) {
    for (const auto &[code, kind] : kFillKinds)
        if (code == type)
            return kind;
    // A code outside the table has no body: just its own byte is read or written.
    return Kind::None;
}

AffineTransform FillStyle::bitmapTransformFromFile(const AffineTransform &t) {
    return scaledLinearPart(t, 20.0f, true);
}

AffineTransform FillStyle::bitmapTransformToFile(const AffineTransform &t) {
    return scaledLinearPart(t, 20.0f, false);
}

FillStyle::FillStyle(SWFData &data, bool alpha) : _alpha(alpha) {
    _type = data.readUI8();
    switch (kindForType(_type)) {
    case Kind::Solid:
        _color = data.readColorWithAlpha(_alpha);
        break;
    case Kind::Gradient:
        _transform = data.readTransform();
        _gradient = std::make_unique<Gradient>(data, _alpha);
        break;
    case Kind::FocalGradient:
        _transform = data.readTransform();
        _gradient = std::make_unique<FocalGradient>(data, _alpha);
        break;
    case Kind::Bitmap:
        _bitmapId = data.readUI16();
        _transform = bitmapTransformFromFile(data.readTransform());
        break;
    case Kind::None:
        break;
    }
}

Bytes FillStyle::dataRepresentation() const {
    SWFMutableData out;
    out.writeUI8(_type);
    switch (kindForType(_type)) {
    case Kind::Solid:
        // An unset colour is written as a default one, so the bytes after it keep their place; the
        // transforms below do the same.
        out.writeColor(_color.value_or(Color()), _alpha);
        break;
    case Kind::Gradient:
    case Kind::FocalGradient:
        out.writeTransform(_transform.value_or(AffineTransform()));
        if (_gradient)
            out.appendBytes(_gradient->dataRepresentation());
        break;
    case Kind::Bitmap:
        out.writeUI16(_bitmapId);
        out.writeTransform(bitmapTransformToFile(_transform.value_or(AffineTransform())));
        break;
    case Kind::None:
        break;
    }
    return out.takeData();
}

std::ostream &operator<<(std::ostream &os, const FillStyle &s) {
    os << "FillStyle type:" << s.type();
    if (s.color())
        os << " color:" << *s.color();
    if (s.transform())
        os << " transform:" << *s.transform();
    // The ID is a plain int with no unset state, so the kind decides whether it is printed.
    if (FillStyle::kindForType(s.type()) == FillStyle::Kind::Bitmap)
        os << " bitmap:" << s.bitmapId();
    return os;
}
