/*
 * Reads a shape tag's ID and bounds, then builds its shape from the data that follows;
 * DefineShape4 first takes an extra rectangle and a flag byte. Types outside the four shape codes
 * read nothing.
 */
#include "model/shapes/DefineShape.h"

#include "model/TagCode.h"

namespace {

bool isShapeCode(int code) {
    return code == TagCode::DefineShape || code == TagCode::DefineShape2 || code == TagCode::DefineShape3 ||
           code == TagCode::DefineShape4;
}

} // namespace

DefineShape::DefineShape(int type, int version, SWFData &data) : SWFSymbol(type, version, data) {
    if (isShapeCode(type)) {
        _minimumFileFormat = tagMinimumVersion(type);
        // Set before the load, which passes it to the shape.
        _alpha = type == TagCode::DefineShape3 || type == TagCode::DefineShape4;
    }
    loadDataRepresentation(data);
}

void DefineShape::loadDataRepresentation(SWFData &data) {
    if (!isShapeCode(_type))
        return;
    _ID = data.readUI16();
    _bounds = data.readRect();
    if (_type == TagCode::DefineShape4) {
        _edgeBounds = data.readRect();
        // The six dropped bits and the two flags fill one byte.
        data.readUBits(6);
        _usesNonScalingStrokes = data.readUBits(1) != 0;
        _usesScalingStrokes = data.readUBits(1) != 0;
        _shape = ZezazShape::shapeWithTag(TagCode::DefineShape4, data);
    } else {
        _shape = std::make_unique<ZezazShape>(true, _alpha, data);
    }
}
