#include "model/text/DefineText.h"

#include "model/TagCode.h"

DefineText::DefineText(int type, int version, SWFData &data) : SWFSymbol(type, version, data) {
    _minimumFileFormat = tagMinimumVersion(type);
    _alpha = type == TagCode::DefineText2;
    loadDataRepresentation(data);
}

std::unique_ptr<SWFTag> DefineText::copy() const {
    return std::make_unique<DefineText>(_type, _version);
}

void DefineText::loadDataRepresentation(SWFData &data) {
    _ID = data.readUI16();
    _bounds = data.readRect();
    _transform = data.readTransform();
    _glyphBits = data.readUI8();
    _advanceBits = data.readUI8();
    while (data.readUI8() != 0) {
        data.skip(-1);
        _textRecords.emplace_back(data, _alpha, _glyphBits, _advanceBits);
    }
}
