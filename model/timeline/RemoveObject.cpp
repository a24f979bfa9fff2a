/*
 * Reads and writes the two removal layouts, which differ in whether a character ID precedes the
 * depth; other codes read nothing and write an empty body.
 */
#include "model/timeline/RemoveObject.h"

#include "model/TagCode.h"

RemoveObject::RemoveObject(int type, int version, SWFData &data) : CopyableTag(type, version) {
    loadDataRepresentation(data);
}

void RemoveObject::loadDataRepresentation(SWFData &data) {
    if (_type == TagCode::RemoveObject) {
        _characterId = data.readUI16();
        _depth = data.readUI16();
    } else if (_type == TagCode::RemoveObject2) {
        _characterId = -1;
        _depth = data.readUI16();
    }
}

Bytes RemoveObject::dataRepresentation() const {
    SWFMutableData out;
    // The stored ID is written directly, since characterId() answers -1 even when the body named a
    // character.
    if (_type == TagCode::RemoveObject)
        out.writeUI16(_characterId);
    if (_type == TagCode::RemoveObject || _type == TagCode::RemoveObject2)
        out.writeUI16(_depth);
    return out.takeData();
}

bool RemoveObject::isKindOfType(int type) const {
    return type == TagCode::RemoveObject || (type == TagCode::RemoveObject2 && _type == TagCode::RemoveObject2);
}
