#pragma once

#include "model/SWFTag.h"

// Kept for its font ID; the zone records are written back from the raw body.
class DefineFontAlignZones : public CopyableTag<DefineFontAlignZones, SWFTag> {
public:
    using CopyableTag::CopyableTag;
    DefineFontAlignZones(int type, int version, SWFData &data);

    void loadDataRepresentation(SWFData &data) override { _fontID = data.readUI16(); }
    [[nodiscard]] int fontID() const { return _fontID; }

private:
    int _fontID = 0;
};
