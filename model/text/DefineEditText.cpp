/*
 * Turns the body of a text field tag into members and back. Reading and writing walk the same
 * sequence: ID, bounds, sixteen flag bits, then the optional fields whose flags are set, then the
 * variable name and the initial text. The two methods must stay in step, because a field added,
 * dropped or moved in one shifts what follows it in the other. Font class and variable name are
 * decoded for display, while the initial text stays as bytes. parseHTML() stands apart and touches
 * no member.
 */
#include "model/text/DefineEditText.h"

#include "model/TagCode.h"
#include "model/io/MovieStrings.h"

namespace {

// A movie string that is not valid in the movie's encoding still shows: old movies were written in the
// author's Windows code page, later ones as UTF-8 with stray bytes.
std::string decodeMovieString(ByteView bytes, int version) {
    // The strict decodings come first, since they report failure with an empty optional; the lossy
    // one returns a string whatever the bytes, so it has to be the last resort.
    if (auto text = decodeString(bytes, movieStringEncoding(version)))
        return *text;
    if (version < 6)
        if (auto text = decodeString(bytes, StringEncoding::WindowsLatin1))
            return *text;
    return decodeUTF8Lossy(bytes);
}

} // namespace

DefineEditText::DefineEditText(int type, int version, SWFData &data) : CopyableTag(type, version, data) {
    // Another type code passed to this constructor is still parsed, but keeps the minimum file
    // format set by the base class.
    if (type == TagCode::DefineEditText)
        _minimumFileFormat = tagMinimumVersion(type);
    loadDataRepresentation(data);
}

// Consumes data from its current position. A field whose flag is clear takes no bytes and its
// member keeps its earlier value, which is the default on a new object.
void DefineEditText::loadDataRepresentation(SWFData &data) {
    _ID = data.readUI16();
    _bounds = data.readRect();
    // The flags are single bits without names in the data, so only the order of these reads tells
    // them apart.
    _hasText = data.readUBits(1);
    _wordWrap = data.readUBits(1);
    _multiline = data.readUBits(1);
    _password = data.readUBits(1);
    _readOnly = data.readUBits(1);
    _hasTextColor = data.readUBits(1);
    _hasMaxLength = data.readUBits(1);
    _hasFont = data.readUBits(1);
    _hasFontClass = data.readUBits(1);
    _autoSize = data.readUBits(1);
    _hasLayout = data.readUBits(1);
    _noSelect = data.readUBits(1);
    _border = data.readUBits(1);
    data.readUBits(1); // WasStatic: only the authoring tool's
    _html = data.readUBits(1);
    _useOutlines = data.readUBits(1);
    if (_hasFont)
        _fontID = data.readUI16();
    if (_hasFontClass) {
        auto bytes = data.readString();
        _fontClass = bytes ? decodeMovieString(*bytes, _version) : std::string();
    }
    // Font ID and font class share one height: with both flags set it is still read once, after
    // the two of them.
    if (_hasFont || _hasFontClass)
        _fontHeight = data.readUI16();
    if (_hasTextColor)
        _textColor = data.readColorWithAlpha(true);
    if (_hasMaxLength)
        _maxLength = data.readUI16();
    if (_hasLayout) {
        _align = data.readUI8();
        _leftMargin = data.readUI16();
        _rightMargin = data.readUI16();
        _indent = data.readUI16();
        // Unlike the margins and the indent, leading is signed: the 16-bit value 0xFFFE gives -2,
        // not 65534.
        _leading = data.readSI16();
    }
    // The variable name has no flag and is read in every case.
    _variableNameBytes = data.readString();
    if (_variableNameBytes)
        _variableName = decodeMovieString(*_variableNameBytes, _version);
    if (_hasText)
        _initialText = data.readString();
}

// The flags alone decide what is written: a font ID set while hasFont is false does not reach the
// output.
Bytes DefineEditText::dataRepresentation() const {
    SWFMutableData out;
    out.writeUI16(_ID);
    out.writeRect(_bounds);
    // Same order as the reads. The literal false fills the WasStatic bit, which is not kept, so it
    // goes out as 0 whatever was read.
    for (bool flag : {_hasText, _wordWrap, _multiline, _password, _readOnly, _hasTextColor, _hasMaxLength, _hasFont,
                      _hasFontClass, _autoSize, _hasLayout, _noSelect, _border, false, _html, _useOutlines})
        out.writeUBits(1, flag);
    if (_hasFont)
        out.writeUI16(_fontID);
    if (_hasFontClass)
        out.writeString(_fontClass, movieStringEncoding(_version));
    if (_hasFont || _hasFontClass)
        out.writeUI16(_fontHeight);
    if (_hasTextColor)
        out.writeColor(_textColor, true);
    if (_hasMaxLength)
        out.writeUI16(_maxLength);
    if (_hasLayout) {
        out.writeUI8(_align);
        out.writeUI16(_leftMargin);
        out.writeUI16(_rightMargin);
        out.writeUI16(_indent);
        out.writeSI16(_leading);
    }
    // Bytes from the file win over the decoded name. They are absent once setVariableName() has
    // run, and then the name is encoded for the movie's version.
    if (_variableNameBytes)
        out.writeStringBytes(*_variableNameBytes);
    else
        out.writeString(_variableName, movieStringEncoding(_version));
    // With the flag set but no text held, an empty string is written, so that the output agrees
    // with its flag.
    if (_hasText)
        out.writeStringBytes(_initialText ? *_initialText : Bytes());
    return out.takeData();
}

// For "<p>Hi</p>" the first tag ends at index 2, "Hi" is copied from 3 up to the next '<' at 5,
// and the loop stops at 9. Tags add no spacing, so "a<br>b" gives "ab", and entities stay as
// written. A string without '<' comes back unchanged, even an empty one.
std::string DefineEditText::parseHTML(std::string_view html) {
    if (html.find('<') == std::string_view::npos)
        return std::string(html);
    std::string text;
    size_t p = 0;
    while (p < html.size()) {
        size_t open = html.find('<', p);
        // When no further '<' exists, open is npos and the count is huge; substr() cuts it to what
        // is left, so the trailing text is appended before the loop ends.
        text.append(html.substr(p, open - p));
        if (open == std::string_view::npos)
            break;
        size_t close = html.find('>', open + 1);
        // A tag left open runs to the end: nothing after it is text.
        if (close == std::string_view::npos)
            break;
        p = close + 1;
    }
    if (text.empty())
        text = " ";
    return text;
}
