#include "model/text/DefineFontAlignZones.h"

DefineFontAlignZones::DefineFontAlignZones(int type, int version, SWFData &data) : SWFTag(type, version, data) {
    loadDataRepresentation(data);
}

std::unique_ptr<SWFTag> DefineFontAlignZones::copy() const {
    return std::make_unique<DefineFontAlignZones>(_type, _version);
}
