/*
 * Holds one text field tag as separate members that can be read and changed one by one, with no
 * check that they agree. Parsing fills them from a tag body, and dataRepresentation() builds a new
 * body from them as they stand. Flags and values are independent: to add or remove an optional
 * field, a caller changes the has-flag as well as the value. The variable name is the exception to
 * plain storage, being held both decoded and as bytes.
 */
#pragma once

#include "model/SWFSymbol.h"
#include "platform/Color.h"

#include <optional>
#include <string>
#include <string_view>

// An editable or dynamic text field (code 37): flags, font, colour, layout, variable name and the initial
// text, kept as the file's bytes.
class DefineEditText : public CopyableTag<DefineEditText, SWFSymbol> {
public:
    using CopyableTag::CopyableTag;
    DefineEditText(int type, int version, SWFData &data);

    // Does not reset members first, so optional fields missing from the new data keep what they
    // held.
    void loadDataRepresentation(SWFData &data) override;
    [[nodiscard]] Bytes dataRepresentation() const override;

    // The plain text of an HTML string: the text outside its tags; " " when nothing is left.
    [[nodiscard]] static std::string parseHTML(std::string_view html);

    [[nodiscard]] bool hasText() const { return _hasText; }
    // Governs whether the initial text is written. Clearing it leaves the text in memory but out
    // of the output.
    void setHasText(bool v) { _hasText = v; }
    [[nodiscard]] bool wordWrap() const { return _wordWrap; }
    void setWordWrap(bool v) { _wordWrap = v; }
    [[nodiscard]] bool multiline() const { return _multiline; }
    void setMultiline(bool v) { _multiline = v; }
    [[nodiscard]] bool password() const { return _password; }
    void setPassword(bool v) { _password = v; }
    [[nodiscard]] bool readOnly() const { return _readOnly; }
    void setReadOnly(bool v) { _readOnly = v; }
    [[nodiscard]] bool hasTextColor() const { return _hasTextColor; }
    void setHasTextColor(bool v) { _hasTextColor = v; }
    [[nodiscard]] bool hasMaxLength() const { return _hasMaxLength; }
    void setHasMaxLength(bool v) { _hasMaxLength = v; }
    [[nodiscard]] bool hasFont() const { return _hasFont; }
    // When set, both the font ID and the font height are written, so both should hold meaningful
    // values by then.
    void setHasFont(bool v) { _hasFont = v; }
    [[nodiscard]] bool hasFontClass() const { return _hasFontClass; }
    void setHasFontClass(bool v) { _hasFontClass = v; }
    [[nodiscard]] bool autoSize() const { return _autoSize; }
    void setAutoSize(bool v) { _autoSize = v; }
    [[nodiscard]] bool hasLayout() const { return _hasLayout; }
    // One flag covers five values: align, both margins, indent and leading are written together or
    // not at all.
    void setHasLayout(bool v) { _hasLayout = v; }
    [[nodiscard]] bool noSelect() const { return _noSelect; }
    void setNoSelect(bool v) { _noSelect = v; }
    [[nodiscard]] bool border() const { return _border; }
    void setBorder(bool v) { _border = v; }
    [[nodiscard]] bool html() const { return _html; }
    void setHtml(bool v) { _html = v; }
    [[nodiscard]] bool useOutlines() const { return _useOutlines; }
    void setUseOutlines(bool v) { _useOutlines = v; }
    [[nodiscard]] int fontID() const { return _fontID; }
    void setFontID(int v) { _fontID = v; }
    // None until a class name is read or set. After reading a tag with the flag set it holds a
    // string, empty if the name could not be read.
    [[nodiscard]] const std::optional<std::string> &fontClass() const { return _fontClass; }
    void setFontClass(std::optional<std::string> v) { _fontClass = std::move(v); }
    [[nodiscard]] int fontHeight() const { return _fontHeight; }
    // Written when either hasFont or hasFontClass is set.
    void setFontHeight(int v) { _fontHeight = v; }
    [[nodiscard]] const Color &textColor() const { return _textColor; }
    // Written with its alpha, and only while hasTextColor is set.
    void setTextColor(const Color &v) { _textColor = v; }
    [[nodiscard]] int maxLength() const { return _maxLength; }
    // Stored as an int but written as an unsigned 16-bit number, so values should stay within 0 to
    // 65535. The limit counts only while hasMaxLength is set.
    void setMaxLength(int v) { _maxLength = v; }
    [[nodiscard]] int align() const { return _align; }
    // Written as a single byte, so the usable range is 0 to 255.
    void setAlign(int v) { _align = v; }
    [[nodiscard]] int leftMargin() const { return _leftMargin; }
    void setLeftMargin(int v) { _leftMargin = v; }
    [[nodiscard]] int rightMargin() const { return _rightMargin; }
    void setRightMargin(int v) { _rightMargin = v; }
    [[nodiscard]] int indent() const { return _indent; }
    void setIndent(int v) { _indent = v; }
    [[nodiscard]] int leading() const { return _leading; }
    // The one layout value that may be negative; it is written as a signed 16-bit number, -32768
    // to 32767.
    void setLeading(int v) { _leading = v; }
    [[nodiscard]] const std::optional<std::string> &variableName() const { return _variableName; }
    // Dropping the bytes makes the new name take effect: dataRepresentation() prefers them, and
    // would otherwise go on writing the old name.
    void setVariableName(std::optional<std::string> v) {
        _variableName = std::move(v);
        _variableNameBytes.reset();
    }
    [[nodiscard]] const std::optional<Bytes> &initialText() const { return _initialText; }
    // Takes bytes already in the encoding the movie expects, since they are written without
    // conversion. hasText is not changed here.
    void setInitialText(std::optional<Bytes> v) { _initialText = std::move(v); }
    [[nodiscard]] std::string icon() const override { return "font.tif"; }

private:
    // With these defaults a new object writes none of the optional fields.
    bool _hasText = false;
    bool _wordWrap = false;
    bool _multiline = false;
    bool _password = false;
    bool _readOnly = false;
    bool _hasTextColor = false;
    bool _hasMaxLength = false;
    bool _hasFont = false;
    bool _hasFontClass = false;
    bool _autoSize = false;
    bool _hasLayout = false;
    bool _noSelect = false;
    bool _border = false;
    bool _html = false;
    bool _useOutlines = false;
    // The numbers are ints for convenience, wider than their 8-bit or 16-bit fields in the tag,
    // and the setters do not check the range.
    int _fontID = 0;
    std::optional<std::string> _fontClass;
    int _fontHeight = 0;
    Color _textColor;
    int _maxLength = 0;
    int _align = 0;
    int _leftMargin = 0;
    int _rightMargin = 0;
    int _indent = 0;
    int _leading = 0;
    std::optional<std::string> _variableName;
    // The name's bytes as read, written back unchanged so that a name that does not decode is not lost.
    std::optional<Bytes> _variableNameBytes;
    // None means that no text was read or set, which differs from a text of zero bytes.
    std::optional<Bytes> _initialText;
};
