#include "model/shapes/DefineShape.h"

#include <array>

namespace {

struct ShapeTagKind {
    int code;
    int minimumFileFormat;
    bool alpha;
};

constexpr std::array<ShapeTagKind, 4> kShapeTags{{{2, 1, false}, {22, 2, false}, {32, 3, true}, {83, 8, true}}};

const ShapeTagKind *shapeTagKind(int code) {
    for (const auto &kind : kShapeTags)
        if (kind.code == code)
            return &kind;
    return nullptr;
}

} // namespace

DefineShape::DefineShape(int type, int version, SWFData &data) : SWFSymbol(type, version, data) {
    if (const ShapeTagKind *kind = shapeTagKind(type)) {
        _minimumFileFormat = kind->minimumFileFormat;
        _alpha = kind->alpha;
    }
    loadDataRepresentation(data);
}

void DefineShape::loadDataRepresentation(SWFData &data) {
    if (!shapeTagKind(_type))
        return;
    _ID = data.readUI16();
    _bounds = data.readRect();
    if (_type == 83) {
        _edgeBounds = data.readRect();
        data.readUBits(6);
        _usesNonScalingStrokes = data.readUBits(1) != 0;
        _usesScalingStrokes = data.readUBits(1) != 0;
        _shape = ZezazShape::shapeWithTag(83, data);
    } else {
        _shape = std::make_unique<ZezazShape>(true, _alpha, data);
    }
}
