#pragma once

#include "model/SWFTag.h"

#include <optional>
#include <string>
#include <vector>

// The information tags (codes 13 and 62) that give a font of the first kind its name, style flags and codes.
// Written back as the raw body.
class DefineFontInfo : public CopyableTag<DefineFontInfo, SWFTag> {
public:
    using CopyableTag::CopyableTag;
    DefineFontInfo(int type, int version, SWFData &data);

    void loadDataRepresentation(SWFData &data) override;

    [[nodiscard]] int fontID() const { return _fontID; }
    void setFontID(int v) { _fontID = v; }
    [[nodiscard]] const std::optional<std::string> &fontName() const { return _fontName; }
    void setFontName(std::optional<std::string> v) { _fontName = std::move(v); }
    [[nodiscard]] bool fontFlagsSmallText() const { return _fontFlagsSmallText; }
    void setFontFlagsSmallText(bool v) { _fontFlagsSmallText = v; }
    [[nodiscard]] bool fontFlagsShiftJIS() const { return _fontFlagsShiftJIS; }
    void setFontFlagsShiftJIS(bool v) { _fontFlagsShiftJIS = v; }
    [[nodiscard]] bool fontFlagsANSI() const { return _fontFlagsANSI; }
    void setFontFlagsANSI(bool v) { _fontFlagsANSI = v; }
    [[nodiscard]] bool fontFlagsItalic() const { return _fontFlagsItalic; }
    void setFontFlagsItalic(bool v) { _fontFlagsItalic = v; }
    [[nodiscard]] bool fontFlagsBold() const { return _fontFlagsBold; }
    void setFontFlagsBold(bool v) { _fontFlagsBold = v; }
    [[nodiscard]] bool fontFlagsWideCodes() const { return _fontFlagsWideCodes; }
    void setFontFlagsWideCodes(bool v) { _fontFlagsWideCodes = v; }
    // As many codes as the body holds, which need not be the font's glyph count.
    [[nodiscard]] const std::optional<std::vector<int>> &codeTable() const { return _codeTable; }
    [[nodiscard]] int languageCode() const { return _languageCode; }
    void setLanguageCode(int v) { _languageCode = v; }

private:
    int _fontID = 0;
    int _fontNameLen = 0;
    std::optional<std::string> _fontName;
    bool _fontFlagsSmallText = false;
    bool _fontFlagsShiftJIS = false;
    bool _fontFlagsANSI = false;
    bool _fontFlagsItalic = false;
    bool _fontFlagsBold = false;
    bool _fontFlagsWideCodes = false;
    std::optional<std::vector<int>> _codeTable;
    int _languageCode = 0;
};

// A font name's stored bytes decoded; trailing zero bytes that some tools store with the name are not part of it.
std::optional<std::string> decodeFontName(ByteView bytes, StringEncoding encoding);
