/*
 * Checks how an edit text tag is read from bytes, decoded and written back, using bodies laid out
 * by hand and a set of test vectors. editBody supplies the fixed start of a body, and
 * fieldFromBody parses it for a given movie version, which decides how the variable name is
 * decoded. The tests then compare the getters, the written bytes, or the exception raised for a
 * body that is cut short. HTML stripping is tested on plain strings, as it is a static function
 * that needs no tag.
 */
#include "support/TagVectors.h"

#include "model/text/DefineEditText.h"
#include "platform/PlatformException.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

DefineEditText fieldFromBody(int version, const Bytes &body) {
    return tagFromBody<DefineEditText>(37, body, version);
}

// ID 5, an empty rectangle as the writer gives it (one bit per edge), then the given flag bytes and fields.
Bytes editBody(std::initializer_list<uint8_t> rest) {
    // The rectangle opens with a 5-bit width of 1, then four one-bit zero edges: nine bits, padded
    // to 0x08 0x00. The caller's bytes therefore start at offset 4 with the two flag bytes.
    Bytes body = {5, 0, 0x08, 0x00};
    body.insert(body.end(), rest);
    return body;
}

} // namespace

TEST(EditText, ReadsAndWritesEachOptionalBlock) {
    // Optional blocks follow the flags in a fixed order, so a flag set without its bytes shifts
    // whatever comes after it. The font height is stored when either the font ID or the font class
    // is present: 'A', 'r', 0 is followed by F0 00, which is 240. With all flags set, bit 0x04 of
    // the second flag byte is not kept, so FF is written as FB. The last case has 15-bit edges 0,
    // 11000, 0 and 8000, which need 65 bits and so nine bytes.
    struct Case {
        const char *name;
        int version;
        Bytes body;
        Bytes written; // empty: the body itself
    } cases[] = {
        {"all flags clear", 6, editBody({0x00, 0x00, 'v', 0}), {}},
        {"no variable name", 6, editBody({0x00, 0x00, 0}), {}},
        {"font", 6, editBody({0x01, 0x00, 0x09, 0x00, 0xF0, 0x00, 0}), {}},
        {"font class without font", 9, editBody({0x00, 0x80, 'A', 'r', 0, 0xF0, 0x00, 0}), {}},
        {"font and font class", 9, editBody({0x01, 0x80, 0x09, 0x00, 'A', 0, 0x40, 0x01, 'n', 0}), {}},
        {"colour", 6, editBody({0x04, 0x00, 0xFF, 0x80, 0x01, 0x7F, 0}), {}},
        {"maximum length", 6, editBody({0x02, 0x00, 0x10, 0x27, 0}), {}},
        {"layout with negative leading", 6, editBody({0x00, 0x20, 2, 0x14, 0, 0x28, 0, 0xFF, 0xFF, 0xD8, 0xFF, 0}), {}},
        {"initial text", 6, editBody({0x80, 0x00, 0, 0x41, 0}), {}},
        {"every flag bit", 9,
         editBody({0xFF, 0xFF, 1, 0, 'F', 0, 2, 0, 1, 2, 3, 4, 5, 0, 3, 1, 0, 2, 0, 3, 0, 4, 0, 'x', 0, 'h', 'i', 0}),
         editBody({0xFF, 0xFB, 1, 0, 'F', 0, 2, 0, 1, 2, 3, 4, 5, 0, 3, 1, 0, 2, 0, 3, 0, 4, 0, 'x', 0, 'h', 'i', 0})},
        {"variable name not ASCII below version 6", 5, editBody({0x00, 0x00, 'c', 'a', 'f', 0xE9, 0}), {}},
        {"variable name not UTF-8", 6, editBody({0x00, 0x00, 0xE9, 0xFF, 0}), {}},
        {"rectangle", 6, {5, 0, 0x78, 0x00, 0x05, 0x5F, 0x00, 0x00, 0x0F, 0xA0, 0x00, 0x00, 0x00, 0}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DefineEditText field = fieldFromBody(c.version, c.body);
        EXPECT_EQ(field.ID(), 5);
        EXPECT_EQ(field.minimumFileFormat(), 4);
        // A name that is not valid UTF-8 must come out with its stored bytes. Decoding puts a
        // replacement character in their place, so they could not be rebuilt from the decoded
        // name.
        EXPECT_EQ(field.dataRepresentation(), c.written.empty() ? c.body : c.written);
        DefineEditText again = fieldFromBody(c.version, field.dataRepresentation());
        // The second pass shows that the output is stable: the flags FF FB must be written as FF
        // FB again.
        EXPECT_EQ(again.dataRepresentation(), field.dataRepresentation());
    }
}

TEST(EditText, DecodedValues) {
    DefineEditText clear = fieldFromBody(6, editBody({0x00, 0x00, 'v', 0}));
    // Without the colour flag the text is opaque black; an alpha of 0 here would make such fields
    // invisible.
    EXPECT_EQ(clear.textColor(), Color::colorWithDeviceRed(0, 0, 0, 1));
    EXPECT_EQ(clear.fontID(), 0);
    EXPECT_EQ(clear.fontHeight(), 0);
    EXPECT_EQ(clear.leading(), 0);
    EXPECT_EQ(clear.variableName(), "v");
    EXPECT_FALSE(clear.initialText());
    EXPECT_FALSE(clear.fontClass());

    DefineEditText all = fieldFromBody(9, editBody({0xFF, 0xFF, 1, 0, 'F', 0, 2, 0,    1,    2,   3, 4,   5,   0,
                                                    3,    1,    0, 2, 0,   3, 0, 0xD8, 0xFF, 'x', 0, 'h', 'i', 0}));
    EXPECT_TRUE(all.hasText() && all.wordWrap() && all.multiline() && all.password() && all.readOnly());
    EXPECT_TRUE(all.hasTextColor() && all.hasMaxLength() && all.hasFont() && all.hasFontClass() && all.autoSize());
    EXPECT_TRUE(all.hasLayout() && all.noSelect() && all.border() && all.html() && all.useOutlines());
    EXPECT_EQ(all.fontID(), 1);
    EXPECT_EQ(all.fontClass(), "F");
    EXPECT_EQ(all.fontHeight(), 2);
    EXPECT_EQ(all.textColor(), Color::colorWithDeviceRed(1 / 255.0f, 2 / 255.0f, 3 / 255.0f, 4 / 255.0f));
    EXPECT_EQ(all.maxLength(), 5);
    EXPECT_EQ(all.align(), 3);
    EXPECT_EQ(all.leftMargin(), 1);
    EXPECT_EQ(all.rightMargin(), 2);
    EXPECT_EQ(all.indent(), 3);
    // The bytes D8 FF form 0xFFD8, which is -40 as a signed 16-bit value and would be 65496 if
    // read unsigned.
    EXPECT_EQ(all.leading(), -40);
    EXPECT_EQ(all.variableName(), "x");
    // Unlike the variable name, the initial text is returned as raw bytes, without its terminator.
    EXPECT_EQ(all.initialText(), (Bytes{'h', 'i'}));

    // The same bytes C3 A9 give two characters in version 5, where a byte is a character, and one
    // in version 6, where they are UTF-8. In version 6 the lone E9 starts a sequence that is not
    // completed, so it shows as U+FFFD.
    struct Name {
        int version;
        Bytes bytes;
        std::string shown;
    } names[] = {
        {5, {'c', 'a', 'f', 0xE9}, "caf\xC3\xA9"},
        {5, {'c', 'a', 'f', 0xC3, 0xA9}, "caf\xC3\x83\xC2\xA9"},
        {6, {'c', 'a', 'f', 0xC3, 0xA9}, "caf\xC3\xA9"},
        {6, {'c', 0xE9}, "c\xEF\xBF\xBD"},
    };
    for (const Name &n : names) {
        Bytes body = editBody({0x00, 0x00});
        body.insert(body.end(), n.bytes.begin(), n.bytes.end());
        body.push_back(0);
        EXPECT_EQ(fieldFromBody(n.version, body).variableName(), n.shown) << n.version;
    }

    // A name set in code is encoded for the movie.
    clear.setVariableName("na\xC3\xAFve");
    // The field was read for version 6, so the name is stored as UTF-8, with C3 AF for the one
    // accented letter.
    EXPECT_EQ(clear.dataRepresentation(), editBody({0x00, 0x00, 'n', 'a', 0xC3, 0xAF, 'v', 'e', 0}));
}

TEST(EditText, BodyEndingBeforeAnnouncedFieldsRaises) {
    Bytes full =
        editBody({0xFF, 0xFF, 1, 0, 'F', 0, 2, 0, 1, 2, 3, 4, 5, 0, 3, 1, 0, 2, 0, 3, 0, 4, 0, 'x', 0, 'h', 0});
    // Every cut before the variable name raises, and so does a string without its terminator; a body that ends
    // where a string would start reads it as none.
    size_t nameStart = full.size() - 4;
    // The body has 31 bytes and its last four are the two strings, so nameStart is 27 and the
    // lengths 0 to 26 must raise.
    for (size_t n = 0; n < nameStart; ++n)
        EXPECT_THROW(fieldFromBody(9, Bytes(full.begin(), full.begin() + static_cast<long>(n))), RangeException) << n;
    EXPECT_THROW(fieldFromBody(9, Bytes(full.begin(), full.end() - 1)), RangeException);
    DefineEditText noName = fieldFromBody(9, Bytes(full.begin(), full.begin() + static_cast<long>(nameStart)));
    // Both strings are absent here, not empty, although the flags announce an initial text.
    EXPECT_FALSE(noName.variableName());
    EXPECT_FALSE(noName.initialText());
}

TEST(EditText, ParseHTMLKeepsTheTextOutsideTags) {
    // Tags are dropped without a trace, so a line break tag does not separate words. Input made of
    // tags alone gives one space, while empty input stays empty. A '>' outside a tag is ordinary
    // text, and a '<' that is not closed discards the rest.
    struct Case {
        std::string html, text;
    } cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"<p>word</p>", "word"},
        {"one<br>two<b>", "onetwo"},
        {"one<br>two", "onetwo"},
        {"<p></p>", " "},
        {"<p><b></b></p>", " "},
        {"a > b <i>c</i>", "a > b c"},
        {"keep<unclosed", "keep"},
        {"<font face=\"x\">\xC3\xA9t\xC3\xA9</font> after", "\xC3\xA9t\xC3\xA9 after"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DefineEditText::parseHTML(c.html), c.text) << c.html;
}

TEST(EditTextCorpus, DynamicTextVectorsMatchTheirValuesAndOutput) {
    const std::string alignNames[] = {"Left", "Right", "Center", "Justify"};
    for (const auto &dir : tagvectors::vectorCases("define-dynamic-text")) {
        SCOPED_TRACE(dir.filename().string());
        nlohmann::json value = tagvectors::vectorValue(dir);
        SWFRecord record = tagvectors::vectorRecord(dir);
        DefineEditText field(record.code, 10, record.body);
        EXPECT_EQ(field.ID(), value["id"]);
        EXPECT_EQ(field.bounds(), tagvectors::vectorBounds(value["bounds"]));
        EXPECT_EQ(field.wordWrap(), value["word_wrap"]);
        EXPECT_EQ(field.multiline(), value["multiline"]);
        EXPECT_EQ(field.password(), value["password"]);
        EXPECT_EQ(field.readOnly(), value["readonly"]);
        EXPECT_EQ(field.autoSize(), value["auto_size"]);
        EXPECT_EQ(field.noSelect(), value["no_select"]);
        EXPECT_EQ(field.border(), value["border"]);
        EXPECT_EQ(field.html(), value["html"]);
        EXPECT_EQ(field.useOutlines(), value["use_glyph_font"]);
        // Vectors without a font leave these keys out; 0 is also what the field answers when the
        // font flag is clear.
        EXPECT_EQ(field.fontID(), value.value("font_id", 0));
        EXPECT_EQ(field.fontHeight(), value.value("font_size", 0));
        if (value.contains("color")) {
            EXPECT_EQ(field.textColor(), tagvectors::vectorColor(value["color"]));
        }
        // The mask keeps the index within the four names whatever byte the tag stored.
        EXPECT_EQ(alignNames[field.align() & 3], value["align"]);
        EXPECT_EQ(field.leftMargin(), value["margin_left"]);
        EXPECT_EQ(field.rightMargin(), value["margin_right"]);
        EXPECT_EQ(field.indent(), value["indent"]);
        EXPECT_EQ(field.leading(), value["leading"]);
        // The next line dereferences the optional, so the test has to stop here when there is no
        // text.
        ASSERT_TRUE(field.initialText());
        EXPECT_EQ(std::string(field.initialText()->begin(), field.initialText()->end()), value["text"]);

        SWFMutableData written;
        field.appendToData(written);
        // Compared with the output file and not with record.body, since writing may clear a flag
        // bit that the input had set.
        EXPECT_EQ(written.data(), readFileBytes(dir / "output.bytes"));
    }
}
