// Static and edit texts as text objects, and their characters as runs, plain or read from the HTML subset that
// edit texts use.
#include "fla/FLA.h"

#include "model/ImportAssets.h"
#include "model/SWFMovie.h"
#include "model/text/DefineEditText.h"
#include "model/text/DefineFont.h"
#include "model/text/DefineText.h"
#include "model/text/MissingFontSink.h"
#include "model/timeline/PlaceObject.h"
#include "platform/LossyEncoding.h"

#include <cctype>
#include <cmath>

namespace {

constexpr int kNoPivot = static_cast<int>(0x80000000u);
// What one run record holds, and what a short archive string can count.
constexpr size_t kRunUnits = 512;
constexpr size_t kShortStringUnits = 255;
constexpr uint8_t kCarriageReturn = 0x0D;
// Line breaks one static text may write in all: y offsets that jump up and down would otherwise ask for far more
// characters than the movie holds.
constexpr int64_t kLineBreakBudget = 65535;

// One stretch of UTF-8 text and the UTF-16 units it takes.
struct Piece {
    std::string_view text;
    size_t units = 0;
};

// The text cut into pieces of at most maxUnits UTF-16 units, never inside a character.
std::vector<Piece> pieces(std::string_view text, size_t maxUnits) {
    std::vector<Piece> out;
    size_t start = 0, units = 0;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const size_t width = length == 4 ? 2 : 1;
        if (units + width > maxUnits) {
            out.push_back({text.substr(start, i - start), units});
            start = i;
            units = 0;
        }
        units += width;
        i += length;
    }
    if (start < text.size())
        out.push_back({text.substr(start), units});
    return out;
}

// A short archive string counts its units in one byte: a longer name or link keeps what fits.
std::string_view clipped(std::string_view text) {
    const auto cut = pieces(text, kShortStringUnits);
    return cut.empty() ? std::string_view() : cut.front().text;
}

char lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

size_t findIgnoringCase(std::string_view text, std::string_view needle, size_t from = 0) {
    for (size_t i = from; i + needle.size() <= text.size(); i++)
        if (std::equal(needle.begin(), needle.end(), text.begin() + static_cast<std::ptrdiff_t>(i),
                       [](char a, char b) { return lower(a) == lower(b); }))
            return i;
    return std::string_view::npos;
}

bool beginsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && findIgnoringCase(text.substr(0, prefix.size()), prefix) == 0;
}

// The text between the first double quote after the attribute's name and the next one; none without both.
std::optional<std::string_view> attributeValue(std::string_view tag, std::string_view name) {
    const size_t at = findIgnoringCase(tag, name);
    if (at == std::string_view::npos)
        return std::nullopt;
    const size_t open = tag.find('"', at + name.size());
    const size_t close = open == std::string_view::npos ? open : tag.find('"', open + 1);
    if (close == std::string_view::npos)
        return std::nullopt;
    return tag.substr(open + 1, close - open - 1);
}

// A decimal integer after optional white space and sign, saturated; 0 when there is none.
int64_t integerValue(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        i++;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        i++;
    int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); i++)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t{INT32_MAX} + 1);
    return std::clamp<int64_t>(negative ? -value : value, INT32_MIN, INT32_MAX);
}

// The leading hexadecimal digits of a pair; 0 without any.
int hexPair(std::string_view pair) {
    int value = 0;
    for (char c : pair) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            break;
        value = value * 16 + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : lower(c) - 'a' + 10);
    }
    return value;
}

uint8_t colorByte(float component) {
    const float value = std::trunc(component * 255.0f);
    return value > 0 ? (value >= 255 ? 255 : static_cast<uint8_t>(value)) : 0;
}

// The encoding of a run's bytes. Edit texts of movies from version 6 hold UTF-8; static-text runs of wide codes
// hold two bytes a code, high byte first.
StringEncoding runEncoding(const DefineFont *font, bool editText, int movieVersion) {
    if (editText && movieVersion >= 6)
        return StringEncoding::UTF8;
    if (!font)
        return StringEncoding::ASCII;
    if (font->languageCode() > 0)
        return editText ? StringEncoding::UTF8 : StringEncoding::UTF16;
    if (font->fontFlagsShiftJIS() && font->fontFlagsWideCodes())
        return StringEncoding::ShiftJIS;
    if (font->fontFlagsWideCodes() && !editText)
        return StringEncoding::UTF16;
    return StringEncoding::ASCII;
}

// The values each run record is written with; tags of HTML text change them for the runs that follow.
struct RunState {
    std::string fontName;
    int languageCode = 0;
    bool bold = false;
    bool italic = false;
    int height = 0;
    Color color;
    int alignment = 0;
    int leading = 40;
    int indent = 0;
    int leftMargin = 0;
    int rightMargin = 0;
    std::optional<std::string> link;
};

class RunWriter {
public:
    RunWriter(const FLA &fla, std::optional<FontEncodingFields> font, Bytes &data)
        : _fla(fla), _font(font), _data(data) {}

    RunState state;
    int pendingLineBreaks = 0;
    int mode = -1;

    // The text with the pending line breaks after it, in records of at most 512 units; nothing when it is empty,
    // since among counted runs an empty one would read as the end of the list.
    void write(std::string_view text) {
        std::string t(text);
        t.append(static_cast<size_t>(pendingLineBreaks), static_cast<char>(kCarriageReturn));
        pendingLineBreaks = 0;
        mode = -1;
        // The character sets of version 6 have no character beyond 16 bits: each becomes one substitute, and the
        // count, in UTF-16 units, stays that of the characters written.
        if (_fla.version() == 6) {
            std::string narrow;
            for (size_t i = 0; i < t.size(); i++)
                if (static_cast<unsigned char>(t[i]) >= 0xF0) {
                    narrow.push_back('?');
                    i += 3;
                } else {
                    narrow.push_back(t[i]);
                }
            t = std::move(narrow);
        }
        for (const Piece &piece : pieces(t, kRunUnits))
            record(piece, true);
    }
    // The one run of an empty edit text, which the field's flags announce: no count, no characters.
    void writeEmpty() { record({}, false); }

    // The tags of the subset; anything else changes nothing.
    void applyTag(std::string_view tag) {
        if (beginsWithIgnoringCase(tag, "<p")) {
            pendingLineBreaks++;
            if (const size_t at = findIgnoringCase(tag, "align"); at != std::string_view::npos) {
                const std::string_view rest = tag.substr(at);
                if (findIgnoringCase(rest, "left") != std::string_view::npos)
                    state.alignment = 0;
                else if (findIgnoringCase(rest, "right") != std::string_view::npos)
                    state.alignment = 1;
                else if (findIgnoringCase(rest, "center") != std::string_view::npos)
                    state.alignment = 2;
            }
            mode = 0;
        } else if (beginsWithIgnoringCase(tag, "</p>")) {
            // A paragraph that ends before any text still gives its line break to the next run.
            if (mode == 0)
                mode = 1;
        } else if (beginsWithIgnoringCase(tag, "<br>") || beginsWithIgnoringCase(tag, "<sbr />")) {
            pendingLineBreaks++;
        } else if (beginsWithIgnoringCase(tag, "<a ")) {
            if (findIgnoringCase(tag, "href") != std::string_view::npos)
                if (auto value = attributeValue(tag, "href"))
                    state.link = std::string(*value);
        } else if (beginsWithIgnoringCase(tag, "</a>")) {
            state.link.reset();
        } else if (beginsWithIgnoringCase(tag, "<font")) {
            if (auto face = attributeValue(tag, "face"))
                state.fontName = std::string(*face);
            if (auto size = attributeValue(tag, "size"))
                state.height = static_cast<int>(std::clamp<int64_t>(integerValue(*size) * 20, INT32_MIN, INT32_MAX));
            if (auto color = attributeValue(tag, "color")) {
                // "#RRGGBB": the pairs from the second character, each read inside the value only.
                auto pair = [&](size_t k) { return hexPair(color->substr(std::min(color->size(), 1 + 2 * k), 2)); };
                state.color = Color::colorWithDeviceRed(static_cast<float>(pair(0)) / 255.0f,
                                                        static_cast<float>(pair(1)) / 255.0f,
                                                        static_cast<float>(pair(2)) / 255.0f, 1);
            }
        } else if (beginsWithIgnoringCase(tag, "<b>")) {
            state.bold = true;
        } else if (beginsWithIgnoringCase(tag, "</b>")) {
            state.bold = false;
        } else if (beginsWithIgnoringCase(tag, "<i>")) {
            state.italic = true;
        } else if (beginsWithIgnoringCase(tag, "</i>")) {
            state.italic = false;
        }
    }

private:
    void record(const Piece &piece, bool counted) {
        const int version = _fla.version();
        if (counted)
            FLA::appendI16(static_cast<int>(piece.units), _data);
        _data.push_back(version == 6 ? 7 : version == 7 ? 10 : 12);
        FLA::appendI16(state.height, _data);
        if (version == 6)
            _fla.appendString(state.fontName,
                              state.languageCode == 2 ? StringEncoding::ShiftJIS : StringEncoding::MacRoman, _data);
        else
            _fla.appendString(clipped(state.fontName), StringEncoding::UTF16, false, _data);
        for (float c : {state.color.red, state.color.green, state.color.blue, state.color.alpha})
            _data.push_back(colorByte(c));
        FLA::appendBytes({static_cast<uint8_t>(state.languageCode == 3 ? 3 : 0),
                          static_cast<uint8_t>(state.languageCode == 2 ? 0x80 : 0),
                          static_cast<uint8_t>(state.bold ? 1 : 0), static_cast<uint8_t>(state.italic ? 1 : 0), 0, 1, 0,
                          static_cast<uint8_t>(state.alignment)},
                         _data);
        for (int value : {state.leading, state.indent, state.leftMargin, state.rightMargin})
            FLA::appendI16(value, _data);
        FLA::appendZeros(2, _data);
        const std::string_view link = state.link ? clipped(*state.link) : std::string_view();
        _fla.appendString2(link, StringEncoding::ASCII, _data);
        FLA::appendZeros(4, _data);
        if (version >= 7)
            _data.push_back(0);
        if (version == 8) {
            FLA::appendBytes({2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, _data);
            _fla.appendString2(link, StringEncoding::ASCII, _data);
        }
        const Bytes characters = FLA::dataWithString(piece.text, _font, version);
        _data.insert(_data.end(), characters.begin(), characters.end());
    }

    const FLA &_fla;
    std::optional<FontEncodingFields> _font;
    Bytes &_data;
};

// The character bytes of one static-text run: the line breaks, then each glyph's code, two bytes a code for a
// font of wide codes (one for a Shift-JIS code below 256, which is a single-byte character there). A glyph the
// code table does not reach gives no character.
Bytes glyphBytes(const TextRecord &run, const DefineFont &font, int64_t lineBreaks) {
    const bool wide = font.fontFlagsWideCodes();
    const bool shiftJIS = font.fontFlagsShiftJIS();
    Bytes bytes;
    auto append = [&](int code) {
        if (wide && !(shiftJIS && code >= 0 && code < 0x100))
            bytes.push_back(static_cast<uint8_t>(code >> 8));
        bytes.push_back(static_cast<uint8_t>(code));
    };
    for (int64_t i = 0; i < lineBreaks; i++)
        append(kCarriageReturn);
    const auto &codes = font.codeTable();
    for (const GlyphEntry &glyph : run.glyphEntries())
        if (codes && glyph.glyphIndex() < codes->size())
            append((*codes)[glyph.glyphIndex()]);
    return bytes;
}

} // namespace

std::optional<std::string> FLA::replaceHTMLEntities(std::optional<std::string_view> text) {
    if (!text)
        return std::nullopt;
    std::string copy(*text);
    if (text->find('&') == std::string_view::npos)
        return copy;
    // "&amp;" last, so that what it gives back is never read as an entity again.
    static constexpr std::pair<std::string_view, std::string_view> kEntities[] = {
        {"&nbsp;", ""}, {"&quot;", "\""}, {"&apos;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"},
    };
    for (const auto &[entity, replacement] : kEntities) {
        if (text->find(entity) == std::string_view::npos)
            continue;
        std::string out;
        size_t from = 0;
        for (size_t at; (at = copy.find(entity, from)) != std::string::npos; from = at + entity.size())
            out.append(copy, from, at - from).append(replacement);
        copy = out.append(copy, from);
    }
    return copy;
}

void FLA::appendStringData(ByteView bytes, const SWFTag *font, int height, const Color &color,
                           const DefineEditText *defineEditText, Bytes &data) {
    const auto *defineFont = dynamic_cast<const DefineFont *>(font);
    std::optional<FontEncodingFields> encodingFields;
    if (defineFont)
        encodingFields = FontEncodingFields{defineFont->fontFlagsANSI(), defineFont->languageCode()};
    RunWriter runs(*this, encodingFields, data);
    RunState &state = runs.state;
    if (defineFont) {
        state.fontName = defineFont->fontName().value_or("");
        state.languageCode = defineFont->languageCode();
        state.bold = defineFont->fontFlagsBold();
        state.italic = defineFont->fontFlagsItalic();
    } else if (const auto *import = dynamic_cast<const ImportAssets *>(font)) {
        state.fontName = import->identifier().value_or("") + "*";
    }
    state.height = height;
    state.color = color;
    if (defineEditText) {
        state.alignment = defineEditText->align();
        state.leading = defineEditText->leading();
        state.indent = defineEditText->indent();
        state.leftMargin = defineEditText->leftMargin();
        state.rightMargin = defineEditText->rightMargin();
    }
    if (defineEditText && bytes.empty()) {
        runs.writeEmpty();
        return;
    }

    const int movieVersion = _movie ? _movie->version() : 0;
    const std::string text = *replaceHTMLEntities(
        decodeStringAllowingLoss(bytes, runEncoding(defineFont, defineEditText != nullptr, movieVersion)));
    if (!defineEditText || !defineEditText->html()) {
        runs.write(text);
        return;
    }
    const std::string_view html = text;
    for (size_t pos = 0;;) {
        const size_t open = html.find('<', pos);
        if (open == std::string_view::npos) {
            if (pos < html.size())
                runs.write(html.substr(pos));
            return;
        }
        if (open > pos || runs.mode == 1)
            runs.write(html.substr(pos, open - pos));
        const size_t close = html.find('>', open + 1);
        if (close == std::string_view::npos)
            return;
        runs.applyTag(html.substr(open, close - open + 1));
        pos = close + 1;
    }
}

void FLA::appendCPicText(const SWFTag *definition, const PlaceObject &place, bool, Bytes &data) {
    const auto *text = dynamic_cast<const DefineText *>(definition);
    const auto *field = dynamic_cast<const DefineEditText *>(definition);
    if (!text && !field)
        return;
    appendBytes({objectVersion(), 0, 0, 0}, data);
    AffineTransform matrix = place.transform().value_or(AffineTransform());
    if (text)
        matrix.prependTransform(text->transform());
    appendCommonFields(kNoPivot, kNoPivot, _version == 6 ? 9 : _version == 7 ? 12 : 13, matrix, data);

    // The box: a static text's widest line, where every run that sets a y offset starts a line; an edit text's
    // bounds moved in by 2 pixels on every side.
    if (text) {
        int64_t width = 0, widest = 0;
        for (const TextRecord &run : text->textRecords()) {
            if (run.styleFlagsHasYOffset())
                width = 0;
            for (const GlyphEntry &glyph : run.glyphEntries())
                widest = std::max(widest, width += glyph.glyphAdvance());
        }
        for (int value : {0, clampToInt(widest + 4), 0, 0})
            appendI32(value, data);
    } else {
        const Rect &b = field->bounds();
        auto inset = [](float pixels) {
            const double t = std::trunc(static_cast<double>(pixels * 20.0f));
            return std::isnan(t) ? 0 : static_cast<int>(std::clamp<double>(t, INT32_MIN, INT32_MAX));
        };
        for (float pixels :
             {b.origin.x + 2, b.origin.x + b.size.width - 2, b.origin.y + 2, b.origin.y + b.size.height - 2})
            appendI32(inset(pixels), data);
    }
    appendBytes({0, 1}, data);

    const bool empty = field && (!field->initialText() || field->initialText()->empty());
    if (field)
        appendBytes({static_cast<uint8_t>(0x21 | (field->readOnly() ? 0x02 : 0) | (field->password() ? 0x04 : 0) |
                                          (field->wordWrap() ? 0x08 : 0) | (field->multiline() ? 0x10 : 0) |
                                          (field->border() ? 0x40 : 0) | (field->noSelect() ? 0x80 : 0)),
                     static_cast<uint8_t>((empty ? 0x40 : 0) | (field->html() ? 0x80 : 0)), 0, 0},
                    data);
    else
        appendZeros(4, data);
    appendI16(field ? field->maxLength() : 0, data);
    appendString(field ? field->variableName() : std::nullopt, StringEncoding::ASCII, data);

    if (field) {
        const Bytes none;
        const Bytes &bytes = field->initialText() ? *field->initialText() : none;
        appendStringData(bytes, _movie ? _movie->definitionWithID(field->fontID()) : nullptr, field->fontHeight(),
                         field->textColor(), field, data);
    } else {
        int fontID = 0, height = 0;
        Color color = Color::colorWithDeviceRed(0, 0, 0, 1);
        int y0 = 0;
        int64_t budget = kLineBreakBudget;
        for (const TextRecord &run : text->textRecords()) {
            if (run.styleFlagsHasFont()) {
                fontID = run.fontID();
                height = run.textHeight();
            }
            const SWFTag *font = _movie ? _movie->definitionWithID(fontID) : nullptr;
            // An imported font is drawn in the installed font the user mapped it to.
            std::shared_ptr<DefineFont> substitute;
            if (dynamic_cast<const ImportAssets *>(font)) {
                substitute = MissingFontSink::substituteFont(*_movie, fontID);
                font = substitute.get();
            }
            const auto *defineFont = dynamic_cast<const DefineFont *>(font);
            if (!defineFont)
                continue;
            if (run.styleFlagsHasColor() && run.textColor())
                color = *run.textColor();
            int64_t lineBreaks = 0;
            if (run.styleFlagsHasYOffset()) {
                const int y = run.yOffset();
                if (y0 != 0 && y != 0 && height != 0)
                    lineBreaks = std::clamp<int64_t>((static_cast<int64_t>(y) - y0 + 40) / height, 0, budget);
                budget -= lineBreaks;
                y0 = y;
            }
            appendStringData(glyphBytes(run, *defineFont, lineBreaks), defineFont, height, color, nullptr, data);
        }
    }
    appendI16(0, data);

    appendString(instanceName(place), StringEncoding::ASCII, data);
    appendZeros(8, data);
    if (_version >= 7) {
        appendEmptyString(data);
        appendEmptyString(data);
    }
    if (_version == 8)
        appendZeros(3, data);
}
