/*
 * Parses font tags into glyph shapes, character codes and layout metrics, and answers questions
 * about the font. The tag type picks one of two parsers, which both hand their offset table to
 * readGlyphShapes(). Glyph shapes, codes, advances and bounds are parallel lists indexed by glyph
 * number, so their order must be kept. The getters and setters for name, language, codes and style
 * go through an attached information tag if there is one; parsing writes the font's own fields
 * directly.
 */
#include "model/text/DefineFont.h"

#include "model/TagCode.h"
#include "platform/PlatformException.h"
#include "platform/StringEncoding.h"

#include <algorithm>
#include <array>

namespace {

// Character-set names by language code.
constexpr std::array<const char *, 6> kLanguageEncodings = {
    "", "Latin", "Japanese", "Korean", "SimplifiedChinese", "TraditionalChinese"};

} // namespace

DefineFont::DefineFont(int type, int version, SWFData &data) : CopyableTag(type, version, data) {
    _minimumFileFormat = tagMinimumVersion(type);
    loadDataRepresentation(data);
}

// Other type codes read nothing and leave the members at their defaults. The parsers append to the
// offset and glyph tables without clearing them, so they expect a freshly made object.
void DefineFont::loadDataRepresentation(SWFData &data) {
    if (_type == TagCode::DefineFont)
        parseDefineFont(data);
    else if (_type == TagCode::DefineFont2 || _type == TagCode::DefineFont3)
        parseDefineFont2(data);
}

// With offsets 4, 10, 10 and an end of 20, the first glyph takes bytes 4 to 9 and the other two
// both take 10 to 19. The data is const and each glyph is read through a copy, so the caller's
// position does not move.
void DefineFont::readGlyphShapes(const SWFData &data, uint32_t tableStart, uint32_t end) {
    std::vector<uint32_t> bounds = _offsetTable;
    bounds.push_back(end);
    std::sort(bounds.begin(), bounds.end());
    _glyphShapeTable.reserve(_offsetTable.size());
    for (uint32_t offset : _offsetTable) {
        // upper_bound finds the first bound strictly greater than the offset, so a duplicate
        // offset does not produce a glyph of zero length.
        auto next = std::upper_bound(bounds.begin(), bounds.end(), offset);
        auto shape = std::make_shared<ZezazShape>(false, false);
        try {
            // No larger bound exists when the offset lies at or beyond the largest one. The sum is
            // made in 64 bits because a damaged 32-bit offset could wrap round and pass the test.
            if (next == bounds.end() || uint64_t{tableStart} + *next > data.length())
                throw RangeException("glyph runs past the font's glyphs");
            SWFData glyph = data;
            glyph.setPosition(tableStart + offset);
            SWFData bytes = glyph.read(*next - offset);
            shape->parseShapeRecords(bytes);
        } catch (const PlatformException &) {
            // A new shape replaces the one that parsing may have filled part way. It is still
            // pushed, which keeps later glyphs at their own index.
            shape = std::make_shared<ZezazShape>(false, false);
            shape->initBezierPaths();
        }
        _glyphShapeTable.push_back(std::move(shape));
    }
}

// The offset table has no count. Its two-byte entries are followed directly by the glyphs, so the
// first offset is also the table's size: a first offset of 6 means 3 glyphs. That entry is already
// consumed, hence the loop from 1.
void DefineFont::parseDefineFont(SWFData &data) {
    _ID = data.readUI16();
    uint32_t firstOffset = static_cast<uint32_t>(data.readUI16());
    _numGlyphs = static_cast<int>(firstOffset / 2);
    if (_numGlyphs == 0)
        return;
    _offsetTable.reserve(static_cast<size_t>(_numGlyphs));
    _offsetTable.push_back(firstOffset);
    for (int i = 1; i < _numGlyphs; ++i)
        _offsetTable.push_back(static_cast<uint32_t>(data.readUI16()));
    // The table starts after the two-byte ID, and the end is counted from there too: in a body of
    // 50 bytes it is 48. This relies on the body starting at position 0.
    readGlyphShapes(data, 2, data.length() - 2);
}

void DefineFont::parseDefineFont2(SWFData &data) {
    _ID = data.readUI16();
    _fontFlagsHasLayout = data.readUBits(1);
    _fontFlagsShiftJIS = data.readUBits(1);
    _fontFlagsSmallText = data.readUBits(1);
    _fontFlagsANSI = data.readUBits(1);
    _fontFlagsWideOffsets = data.readUBits(1);
    _fontFlagsWideCodes = data.readUBits(1);
    _fontFlagsItalic = data.readUBits(1);
    _fontFlagsBold = data.readUBits(1);
    _languageCode = data.readUI8();
    _fontNameLen = data.readUI8();
    SWFData name = data.read(static_cast<uint32_t>(_fontNameLen));
    // A language code other than 0 means UTF-8 and overrides the Shift-JIS flag, which counts only
    // for code 0.
    StringEncoding encoding = _languageCode != 0   ? StringEncoding::UTF8
                              : _fontFlagsShiftJIS ? StringEncoding::ShiftJIS
                                                   : StringEncoding::ASCII;
    _fontName = decodeFontName(name.view(), encoding);
    _numGlyphs = data.readUI16();
    auto readOffset = [&] { return _fontFlagsWideOffsets ? data.readUI32() : static_cast<uint32_t>(data.readUI16()); };
    // Must be taken before the offsets are read, because they are counted from the start of their
    // own table.
    const uint32_t tableStart = data.position();
    for (int i = 0; i < _numGlyphs; ++i)
        _offsetTable.push_back(readOffset());
    // Device fonts without glyphs often end right after the glyph count.
    if (_numGlyphs == 0 && data.remaining() == 0) {
        // An empty table rather than none: the font was read and has no codes.
        _codeTable.emplace();
        return;
    }
    // Stored right after the glyph offsets in the same width. It also marks where the last glyph
    // ends.
    uint32_t codeTableOffset = readOffset();
    _codeTableOffset = static_cast<int>(codeTableOffset);
    readGlyphShapes(data, tableStart, codeTableOffset);
    // A damaged glyph is tolerated, but a code table out of range ends the parse, since the layout
    // tables that follow could not be located either.
    if (uint64_t{tableStart} + codeTableOffset > data.length())
        throw RangeException("code table past the end of the font");
    // The glyphs were read through copies, so data still stands just behind the offsets and has to
    // be moved past the glyph bytes.
    data.setPosition(tableStart + codeTableOffset);
    _codeTable.emplace();
    _codeTable->reserve(static_cast<size_t>(_numGlyphs));
    for (int i = 0; i < _numGlyphs; ++i)
        _codeTable->push_back(_fontFlagsWideCodes ? data.readUI16() : data.readUI8());
    // Without layout data the advance, bounds and kerning tables stay none, which callers can tell
    // from empty ones.
    if (!_fontFlagsHasLayout)
        return;
    _fontAscent = data.readSI16();
    _fontDescent = data.readSI16();
    _fontLeading = data.readSI16();
    _fontAdvanceTable.emplace();
    _fontAdvanceTable->reserve(static_cast<size_t>(_numGlyphs));
    // All advances come before the first bounds rectangle, so the two loops cannot be merged.
    for (int i = 0; i < _numGlyphs; ++i)
        _fontAdvanceTable->push_back(data.readSI16());
    _fontBoundsTable.emplace();
    _fontBoundsTable->reserve(static_cast<size_t>(_numGlyphs));
    for (int i = 0; i < _numGlyphs; ++i)
        _fontBoundsTable->push_back(data.readRect());
    _kerningCount = data.readUI16();
    // A count of 0 leaves the kerning records none, not an empty list.
    if (_kerningCount < 1)
        return;
    _kerningRecords.emplace();
    for (int i = 0; i < _kerningCount; ++i)
        _kerningRecords->emplace_back(data, _fontFlagsWideCodes);
}

// The result has one entry per glyph: with 3 glyphs, {65, 66} becomes {65, 66, 0}, and a longer
// argument is cut. The count is held at 0 or more because a negative one would turn into a huge
// size. Set the glyph count first.
void DefineFont::setCodeTable(const std::vector<int> &table) {
    _codeTable.emplace(static_cast<size_t>(std::max(_numGlyphs, 0)), 0);
    std::copy_n(table.begin(), std::min(table.size(), _codeTable->size()), _codeTable->begin());
}

void DefineFont::setFontBoundsTable(const std::vector<Rect> &table) {
    _fontBoundsTable.emplace(static_cast<size_t>(std::max(_numGlyphs, 0)));
    std::copy_n(table.begin(), std::min(table.size(), _fontBoundsTable->size()), _fontBoundsTable->begin());
}

// The pattern of the accessors below: an attached tag answers even where its value differs from
// the font's. The font's own value stays underneath and shows again once the tag is removed.
bool DefineFont::fontFlagsShiftJIS() const {
    return _defineFontInfo ? _defineFontInfo->fontFlagsShiftJIS() : _fontFlagsShiftJIS;
}
void DefineFont::setFontFlagsShiftJIS(bool v) {
    forward(&DefineFontInfo::setFontFlagsShiftJIS, _fontFlagsShiftJIS, v);
}

bool DefineFont::fontFlagsSmallText() const {
    return _defineFontInfo ? _defineFontInfo->fontFlagsSmallText() : _fontFlagsSmallText;
}
void DefineFont::setFontFlagsSmallText(bool v) {
    forward(&DefineFontInfo::setFontFlagsSmallText, _fontFlagsSmallText, v);
}

bool DefineFont::fontFlagsANSI() const {
    return _defineFontInfo ? _defineFontInfo->fontFlagsANSI() : _fontFlagsANSI;
}
void DefineFont::setFontFlagsANSI(bool v) {
    forward(&DefineFontInfo::setFontFlagsANSI, _fontFlagsANSI, v);
}

bool DefineFont::fontFlagsWideCodes() const {
    return _defineFontInfo ? _defineFontInfo->fontFlagsWideCodes() : _fontFlagsWideCodes;
}
void DefineFont::setFontFlagsWideCodes(bool v) {
    forward(&DefineFontInfo::setFontFlagsWideCodes, _fontFlagsWideCodes, v);
}

bool DefineFont::fontFlagsItalic() const {
    return _defineFontInfo ? _defineFontInfo->fontFlagsItalic() : _fontFlagsItalic;
}
void DefineFont::setFontFlagsItalic(bool v) {
    forward(&DefineFontInfo::setFontFlagsItalic, _fontFlagsItalic, v);
}

bool DefineFont::fontFlagsBold() const {
    return _defineFontInfo ? _defineFontInfo->fontFlagsBold() : _fontFlagsBold;
}
void DefineFont::setFontFlagsBold(bool v) {
    forward(&DefineFontInfo::setFontFlagsBold, _fontFlagsBold, v);
}

int DefineFont::languageCode() const {
    return _defineFontInfo ? _defineFontInfo->languageCode() : _languageCode;
}
void DefineFont::setLanguageCode(int v) {
    forward(&DefineFontInfo::setLanguageCode, _languageCode, v);
}

const std::optional<std::string> &DefineFont::fontName() const {
    return _defineFontInfo ? _defineFontInfo->fontName() : _fontName;
}
void DefineFont::setFontName(std::optional<std::string> v) {
    forward(&DefineFontInfo::setFontName, _fontName, std::move(v));
}

// With a tag attached, a table given to setCodeTable() is not visible here.
const std::optional<std::vector<int>> &DefineFont::codeTable() const {
    return _defineFontInfo ? _defineFontInfo->codeTable() : _codeTable;
}

// Checked against the table in use, not the glyph count, as an information tag may bring a table
// of another length.
std::optional<int> DefineFont::codeForGlyph(int glyphIndex) const {
    const std::optional<std::vector<int>> &table = codeTable();
    if (!table || glyphIndex < 0 || static_cast<size_t>(glyphIndex) >= table->size())
        return std::nullopt;
    return (*table)[static_cast<size_t>(glyphIndex)];
}

// Code 0 is settled by the flags, Shift-JIS before ANSI, so entry 0 of the name list is never
// reached. Codes 1 to 5 index the list, 2 giving "Japanese"; a negative code or one above 5 gives
// an empty string.
std::string DefineFont::encoding() const {
    int code = languageCode();
    if (code == 0)
        return fontFlagsShiftJIS() ? "ShiftJIS" : fontFlagsANSI() ? "ANSI" : "";
    if (code > 0 && static_cast<size_t>(code) < kLanguageEncodings.size())
        return kLanguageEncodings[static_cast<size_t>(code)];
    return "";
}
