/*
 * Reads the text's header, then glyph runs up to a zero byte. `_alpha` is set before loading
 * because each record is parsed with it.
 */
#include "model/text/DefineText.h"

#include "model/TagCode.h"

DefineText::DefineText(int type, int version, SWFData &data) : CopyableTag(type, version, data) {
    _minimumFileFormat = tagMinimumVersion(type);
    _alpha = type == TagCode::DefineText2;
    loadDataRepresentation(data);
}

void DefineText::loadDataRepresentation(SWFData &data) {
    _ID = data.readUI16();
    _bounds = data.readRect();
    _transform = data.readTransform();
    _glyphBits = data.readUI8();
    _advanceBits = data.readUI8();
    while (data.readUI8() != 0) {
        // The byte just tested belongs to the record, so it is given back.
        data.skip(-1);
        _textRecords.emplace_back(data, _alpha, _glyphBits, _advanceBits);
    }
}
