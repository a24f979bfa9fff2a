#include "model/timeline/RemoveObject.h"

RemoveObject::RemoveObject(int type, int version, SWFData &data) : SWFTag(type, version) {
    loadDataRepresentation(data);
}

std::unique_ptr<SWFTag> RemoveObject::copy() const {
    return std::make_unique<RemoveObject>(_type, _version);
}

void RemoveObject::loadDataRepresentation(SWFData &data) {
    if (_type == 5) {
        _characterId = data.readUI16();
        _depth = data.readUI16();
    } else if (_type == 28) {
        _characterId = -1;
        _depth = data.readUI16();
    }
}

Bytes RemoveObject::dataRepresentation() const {
    SWFMutableData out;
    if (_type == 5)
        out.writeUI16(_characterId);
    if (_type == 5 || _type == 28)
        out.writeUI16(_depth);
    return out.takeData();
}

bool RemoveObject::isKindOfType(int type) const {
    return type == 5 || (type == 28 && _type == 28);
}
