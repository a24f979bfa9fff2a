/*
 * Decodes a font's name, style flags and character codes in stored order, since each read starts
 * where the last ended. The tag code and the flags then choose the name's encoding and the width
 * of the codes.
 */
#include "model/text/DefineFontInfo.h"

#include "model/TagCode.h"
#include "platform/StringEncoding.h"

// Only zeros at the end go: five letters and two zeros give five bytes, while a zero between
// letters stays.
std::optional<std::string> decodeFontName(ByteView bytes, StringEncoding encoding) {
    size_t n = bytes.size();
    while (n > 0 && bytes[n - 1] == 0)
        --n;
    return decodeString(bytes.first(n), encoding);
}

DefineFontInfo::DefineFontInfo(int type, int version, SWFData &data) : CopyableTag(type, version, data) {
    _minimumFileFormat = tagMinimumVersion(type);
    loadDataRepresentation(data);
}

void DefineFontInfo::loadDataRepresentation(SWFData &data) {
    _fontID = data.readUI16();
    _fontNameLen = data.readUI8();
    SWFData name = data.read(static_cast<uint32_t>(_fontNameLen));
    // Two skipped bits and six flags fill one byte, so the next read starts on a byte boundary.
    data.readUBits(2);
    _fontFlagsSmallText = data.readUBits(1);
    _fontFlagsShiftJIS = data.readUBits(1);
    _fontFlagsANSI = data.readUBits(1);
    _fontFlagsItalic = data.readUBits(1);
    _fontFlagsBold = data.readUBits(1);
    _fontFlagsWideCodes = data.readUBits(1);
    if (_type == TagCode::DefineFontInfo2)
        _languageCode = data.readUI8();
    StringEncoding encoding = _type == TagCode::DefineFontInfo2 ? StringEncoding::UTF8
                              : _fontFlagsShiftJIS              ? StringEncoding::ShiftJIS
                                                                : StringEncoding::ASCII;
    _fontName = decodeFontName(name.view(), encoding);
    bool wide = _type == TagCode::DefineFontInfo2 || _fontFlagsWideCodes;
    // Taken before the loop because reading shrinks what remains; 7 bytes of wide codes give 3,
    // the odd byte left unread.
    uint32_t count = wide ? data.remaining() / 2 : data.remaining();
    _codeTable.emplace();
    _codeTable->reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        _codeTable->push_back(wide ? data.readUI16() : data.readUI8());
}
