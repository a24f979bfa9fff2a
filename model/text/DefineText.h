#pragma once

#include "model/SWFSymbol.h"
#include "model/text/TextRecord.h"
#include "platform/AffineTransform.h"

#include <vector>

// A static text (codes 11 and 33): a text matrix and runs of glyphs from fonts. Written back as the raw body.
class DefineText : public CopyableTag<DefineText, SWFSymbol> {
public:
    using CopyableTag::CopyableTag;
    DefineText(int type, int version, SWFData &data);

    void loadDataRepresentation(SWFData &data) override;

    [[nodiscard]] const AffineTransform &transform() const { return _transform; }
    [[nodiscard]] int glyphBits() const { return _glyphBits; }
    [[nodiscard]] int advanceBits() const { return _advanceBits; }
    [[nodiscard]] const std::vector<TextRecord> &textRecords() const { return _textRecords; }
    [[nodiscard]] std::string icon() const override { return "font.tif"; }

private:
    bool _alpha = false;
    AffineTransform _transform;
    int _glyphBits = 0;
    int _advanceBits = 0;
    std::vector<TextRecord> _textRecords;
};
