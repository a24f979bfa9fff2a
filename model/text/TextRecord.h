#pragma once

#include "model/io/SWFData.h"
#include "model/text/GlyphEntry.h"
#include "platform/Color.h"

#include <optional>
#include <vector>

// One run of a static text: what it sets of font, height, colour and position, and its glyphs. Values a run
// does not set carry over from the runs before it; the readers of the text carry them.
class TextRecord {
public:
    TextRecord() = default;
    TextRecord(SWFData &data, bool alpha, int glyphBits, int advanceBits);

    void loadDataRepresentation(SWFData &data);

    [[nodiscard]] bool textRecordType() const { return _textRecordType; }
    [[nodiscard]] bool styleFlagsHasFont() const { return _styleFlagsHasFont; }
    [[nodiscard]] bool styleFlagsHasColor() const { return _styleFlagsHasColor; }
    [[nodiscard]] bool styleFlagsHasYOffset() const { return _styleFlagsHasYOffset; }
    [[nodiscard]] bool styleFlagsHasXOffset() const { return _styleFlagsHasXOffset; }
    [[nodiscard]] int fontID() const { return _fontID; }
    void setFontID(int v) { _fontID = v; }
    [[nodiscard]] const std::optional<Color> &textColor() const { return _textColor; }
    void setTextColor(std::optional<Color> v) { _textColor = v; }
    [[nodiscard]] int xOffset() const { return _xOffset; }
    void setXOffset(int v) { _xOffset = v; }
    [[nodiscard]] int yOffset() const { return _yOffset; }
    void setYOffset(int v) { _yOffset = v; }
    [[nodiscard]] int textHeight() const { return _textHeight; }
    void setTextHeight(int v) { _textHeight = v; }
    [[nodiscard]] const std::vector<GlyphEntry> &glyphEntries() const { return _glyphEntries; }

private:
    bool _alpha = false;
    int _glyphBits = 0;
    int _advanceBits = 0;
    bool _textRecordType = false;
    bool _styleFlagsHasFont = false;
    bool _styleFlagsHasColor = false;
    bool _styleFlagsHasYOffset = false;
    bool _styleFlagsHasXOffset = false;
    int _fontID = 0;
    std::optional<Color> _textColor;
    int _xOffset = 0;
    int _yOffset = 0;
    int _textHeight = 0;
    std::vector<GlyphEntry> _glyphEntries;
};
