#pragma once

#include "model/SWFSymbol.h"
#include "model/shapes/ZezazShape.h"
#include "model/text/DefineFontInfo.h"
#include "model/text/KerningRecord.h"
#include "platform/Geometry.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One class for the three font tags (codes 10, 48 and 75): glyph shapes in the em square, code table and the
// layout tables. With an information tag attached, the name, language, codes and six style flags come from it.
// Written back as the raw body.
class DefineFont : public CopyableTag<DefineFont, SWFSymbol> {
public:
    using CopyableTag::CopyableTag;
    DefineFont(int type, int version, SWFData &data);

    void loadDataRepresentation(SWFData &data) override;

    [[nodiscard]] const std::shared_ptr<DefineFontInfo> &defineFontInfo() const { return _defineFontInfo; }
    void setDefineFontInfo(std::shared_ptr<DefineFontInfo> info) { _defineFontInfo = std::move(info); }
    [[nodiscard]] const std::vector<uint32_t> &offsetTable() const { return _offsetTable; }
    [[nodiscard]] const std::vector<std::shared_ptr<ZezazShape>> &glyphShapeTable() const { return _glyphShapeTable; }
    void setGlyphShapeTable(std::vector<std::shared_ptr<ZezazShape>> v) { _glyphShapeTable = std::move(v); }
    [[nodiscard]] bool fontFlagsHasLayout() const { return _fontFlagsHasLayout; }
    void setFontFlagsHasLayout(bool v) { _fontFlagsHasLayout = v; }
    [[nodiscard]] bool fontFlagsWideOffsets() const { return _fontFlagsWideOffsets; }
    void setFontFlagsWideOffsets(bool v) { _fontFlagsWideOffsets = v; }
    [[nodiscard]] int numGlyphs() const { return _numGlyphs; }
    void setNumGlyphs(int v) { _numGlyphs = v; }
    [[nodiscard]] int fontAscent() const { return _fontAscent; }
    void setFontAscent(int v) { _fontAscent = v; }
    [[nodiscard]] int fontDescent() const { return _fontDescent; }
    void setFontDescent(int v) { _fontDescent = v; }
    [[nodiscard]] int fontLeading() const { return _fontLeading; }
    void setFontLeading(int v) { _fontLeading = v; }
    [[nodiscard]] const std::optional<std::vector<int>> &fontAdvanceTable() const { return _fontAdvanceTable; }
    [[nodiscard]] const std::optional<std::vector<Rect>> &fontBoundsTable() const { return _fontBoundsTable; }
    // Takes numGlyphs entries, as the count stands; entries the argument lacks are 0.
    void setFontBoundsTable(const std::vector<Rect> &table);
    [[nodiscard]] const std::optional<std::vector<KerningRecord>> &kerningRecords() const { return _kerningRecords; }
    void setKerningRecords(std::optional<std::vector<KerningRecord>> v) { _kerningRecords = std::move(v); }
    // Always the font's own table, also with an information tag attached.
    void setCodeTable(const std::vector<int> &table);

    // Forwarded to the information tag when one is attached.
    [[nodiscard]] bool fontFlagsShiftJIS() const;
    void setFontFlagsShiftJIS(bool v);
    [[nodiscard]] bool fontFlagsSmallText() const;
    void setFontFlagsSmallText(bool v);
    [[nodiscard]] bool fontFlagsANSI() const;
    void setFontFlagsANSI(bool v);
    [[nodiscard]] bool fontFlagsWideCodes() const;
    void setFontFlagsWideCodes(bool v);
    [[nodiscard]] bool fontFlagsItalic() const;
    void setFontFlagsItalic(bool v);
    [[nodiscard]] bool fontFlagsBold() const;
    void setFontFlagsBold(bool v);
    [[nodiscard]] int languageCode() const;
    void setLanguageCode(int v);
    [[nodiscard]] const std::optional<std::string> &fontName() const;
    void setFontName(std::optional<std::string> v);
    [[nodiscard]] const std::optional<std::vector<int>> &codeTable() const;
    // The character code of a glyph; none beyond the end of the table in use.
    [[nodiscard]] std::optional<int> codeForGlyph(int glyphIndex) const;

    // The character set's name by language code and flags.
    [[nodiscard]] std::string encoding() const;
    [[nodiscard]] std::string icon() const override { return "font.tif"; }

private:
    void parseDefineFont(SWFData &data);
    void parseDefineFont2(SWFData &data);
    // Each glyph runs from its offset (counted from tableStart) to the next larger offset of the table or to `end`,
    // whatever the order of the offsets; a glyph that does not read is an empty shape, so that one damaged glyph
    // leaves the others.
    void readGlyphShapes(const SWFData &data, uint32_t tableStart, uint32_t end);
    // Sets the information tag's field when one is attached, else the font's own.
    template <class T> void forward(void (DefineFontInfo::*setter)(T), T &own, T value) {
        if (_defineFontInfo)
            ((*_defineFontInfo).*setter)(std::move(value));
        else
            own = std::move(value);
    }

    std::shared_ptr<DefineFontInfo> _defineFontInfo;
    std::vector<uint32_t> _offsetTable;
    std::vector<std::shared_ptr<ZezazShape>> _glyphShapeTable;
    bool _fontFlagsHasLayout = false;
    bool _fontFlagsShiftJIS = false;
    bool _fontFlagsSmallText = false;
    bool _fontFlagsANSI = false;
    bool _fontFlagsWideOffsets = false;
    bool _fontFlagsWideCodes = false;
    bool _fontFlagsItalic = false;
    bool _fontFlagsBold = false;
    int _languageCode = 0;
    int _fontNameLen = 0;
    std::optional<std::string> _fontName;
    int _numGlyphs = 0;
    int _codeTableOffset = 0;
    std::optional<std::vector<int>> _codeTable;
    int _fontAscent = 0;
    int _fontDescent = 0;
    int _fontLeading = 0;
    std::optional<std::vector<int>> _fontAdvanceTable;
    std::optional<std::vector<Rect>> _fontBoundsTable;
    int _kerningCount = 0;
    std::optional<std::vector<KerningRecord>> _kerningRecords;
};
