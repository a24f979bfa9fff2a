/*
 * Checks how texts reach FLA pages, from single runs up to whole documents. The run tests feed raw
 * bytes to appendStringData and parse the output with PageReader; the object tests place character
 * 3 in a small movie and read its text back through moviePage. The last test writes and reads a
 * complete document, because it also needs the symbol library and the warnings. Texts and fonts
 * are often added after the movie is loaded, which works because they are looked up when the page
 * is written. Static-text tests that expect text first switch off the preference that turns it
 * into shapes.
 */
#include "app/StageFixture.h"
#include "fla/DocumentCheck.h"
#include "fla/PageFixtures.h"
#include "model/ImportAssets.h"
#include "model/text/DefineEditText.h"
#include "model/text/DefineFont.h"
#include "model/text/MissingFontSink.h"
#include "support/FakePreferences.h"

#include <gtest/gtest.h>

namespace {

enum class FontKind { None, Import, Latin, Plain, Wide, ShiftJIS, Japanese, Korean };

// Returns the base tag type because an import stands in for a font without being one. None gives a
// null pointer, the case of a text that names no font.
std::shared_ptr<SWFTag> makeFont(FontKind kind) {
    if (kind == FontKind::None)
        return nullptr;
    if (kind == FontKind::Import) {
        auto import = std::make_shared<ImportAssets>(57, 6);
        import->setIdentifier("Lib");
        return import;
    }
    auto font = std::make_shared<DefineFont>(48, 6);
    // Language and the two flags decide how static bytes are decoded. Among these fonts, a
    // Shift-JIS flag gives Shift-JIS even though the wide flag is set, a language or the wide flag
    // alone gives UTF-16, and Plain, with neither, gives one-byte codes. The language also picks
    // the character set written for version 6.
    const struct {
        FontKind kind;
        const char *name;
        int language;
        bool wide;
        bool shiftJIS;
    } kinds[] = {
        {FontKind::Latin, "Latin", 1, true, false},
        {FontKind::Plain, "Plain", 0, false, false},
        {FontKind::Wide, "Wide", 0, true, false},
        {FontKind::ShiftJIS, "Gothic", 0, true, true},
        {FontKind::Japanese, "\xe6\x98\x8e\xe6\x9c\x9d", 2, true, false},
        {FontKind::Korean, "Batang", 3, true, false},
    };
    for (const auto &k : kinds)
        if (k.kind == kind) {
            font->setFontName(k.name);
            font->setLanguageCode(k.language);
            font->setFontFlagsWideCodes(k.wide);
            font->setFontFlagsShiftJIS(k.shiftJIS);
        }
    return font;
}

// The defaults describe what the run test passes in, a height of 200 and opaque blue, so a case
// lists just what its markup or font changes. For example size="12" gives 240, as 12 points are
// 240 twips.
struct WantedRun {
    std::string text;
    int height = 200;
    std::string font;
    std::string color = "00 00 FF FF";
    // Character set, style and alignment.
    std::string style = "00 00 00 00 00 01 00 00";
    std::string link = {};
};

std::string repeat(size_t n, char c) {
    return std::string(n, c);
}

// One character of four UTF-8 bytes that becomes two UTF-16 units, a surrogate pair. That makes it
// fit for testing where runs are split and what version 6 does with it.
const std::string kSmile = "\xf0\x9f\x98\x80";

TEST(TextRuns, BytesFontAndFieldGiveTheRuns) {
    // Runs hold at most 512 UTF-16 units and never split a pair. In the case of 1,200 units the
    // pair would straddle the limit, so the first run stops at 511; the second takes the pair and
    // 510 letters, 512 units, and the last the remaining 687 - 510 = 177. In HTML, entities are
    // decoded before tags are looked for, so "a &lt; b" becomes "a < b" and everything from the <
    // on is lost as an unfinished tag.
    const struct Case {
        const char *what;
        // The text as stored in the movie, before decoding. Literals containing a zero byte are
        // built with an explicit length, since a plain C string would end at the zero.
        std::string bytes;
        FontKind font;
        // Chooses between an edit text and a static run. The empty string shows the difference: a
        // field still gives one empty run, a static text gives none.
        bool field;
        bool html;
        // Matters for edit texts: from version 6 their bytes are UTF-8 whatever the font. In
        // version 5 the font decides, so the two bytes of an é become two replacement characters
        // in Plain but one letter in Latin.
        int movieVersion;
        // The version of the document written. Version 6 replaces a character outside 16 bits with
        // a question mark and records a character set taken from the font's language.
        int version;
        std::vector<WantedRun> runs;
    } cases[] = {
        {"paragraph with font",
         "<p align=\"center\"><font face=\"Arial\" size=\"12\" color=\"#FF0000\">Hi</font></p>",
         FontKind::Latin,
         true,
         true,
         6,
         7,
         {{"Hi\r", 240, "Arial", "FF 00 00 FF", "00 00 00 00 00 01 00 02"}}},
        {"line break in a paragraph",
         "<P>A<br>B</P>",
         FontKind::Latin,
         true,
         true,
         6,
         7,
         {{"A\r", 200, "Latin"}, {"B\r", 200, "Latin"}}},
        {"the paragraph's break goes with its first stretch",
         "<p>A<b>B</b></p>",
         FontKind::Latin,
         true,
         true,
         6,
         7,
         {{"A\r", 200, "Latin"}, {"B", 200, "Latin", "00 00 FF FF", "00 00 01 00 00 01 00 00"}}},
        {"empty paragraph first",
         "<p></p><p>x</p>",
         FontKind::Latin,
         true,
         true,
         6,
         7,
         {{"\r", 200, "Latin"}, {"x\r", 200, "Latin"}}},
        {"empty paragraph last", "<p>x</p><p></p>", FontKind::Latin, true, true, 6, 7, {{"x\r", 200, "Latin"}}},
        {"no tag", "plain", FontKind::Latin, true, true, 6, 7, {{"plain", 200, "Latin"}}},
        {"text after the last tag, a link",
         "<a href=\"http://x.org/\">L</a>M",
         FontKind::Latin,
         true,
         true,
         6,
         8,
         {{"L", 200, "Latin", "00 00 FF FF", "00 00 00 00 00 01 00 00", "http://x.org/"}, {"M", 200, "Latin"}}},
        {"a decoded < starts a tag", "a &lt; b", FontKind::Latin, true, true, 6, 7, {{"a ", 200, "Latin"}}},
        {"entities in plain text",
         "&amp;lt;&nbsp;&quot;",
         FontKind::Latin,
         true,
         false,
         6,
         7,
         {{"&lt;\"", 200, "Latin"}}},
        {"colour with one digit",
         "<font color=\"#F\">c</font>",
         FontKind::Latin,
         true,
         true,
         6,
         7,
         {{"c", 200, "Latin", "0F 00 00 FF"}}},
        {"1,200 units, a surrogate pair across 512",
         repeat(511, 'a') + kSmile + repeat(687, 'b'),
         FontKind::Latin,
         true,
         false,
         6,
         7,
         {{repeat(511, 'a'), 200, "Latin"},
          {kSmile + repeat(510, 'b'), 200, "Latin"},
          {repeat(177, 'b'), 200, "Latin"}}},
        {"empty static run", "", FontKind::Latin, false, false, 6, 7, {}},
        {"empty field", "", FontKind::Latin, true, true, 6, 7, {{"", 200, "Latin"}}},
        // Decoding.
        {"import in an old movie: ASCII",
         "caf\xc3\xa9",
         FontKind::Import,
         true,
         false,
         5,
         7,
         {{"caf\xef\xbf\xbd\xef\xbf\xbd", 200, "Lib*"}}},
        {"edit text of version 6: UTF-8 whatever its font",
         "caf\xc3\xa9",
         FontKind::Import,
         true,
         false,
         6,
         7,
         {{"caf\xc3\xa9", 200, "Lib*"}}},
        {"edit text of version 6 without font", "\xc3\xa9", FontKind::None, true, false, 6, 7, {{"\xc3\xa9", 200, ""}}},
        {"old edit text in a plain font",
         "\xc3\xa9",
         FontKind::Plain,
         true,
         false,
         5,
         7,
         {{"\xef\xbf\xbd\xef\xbf\xbd", 200, "Plain"}}},
        {"old edit text in a Latin font: UTF-8",
         "\xc3\xa9",
         FontKind::Latin,
         true,
         false,
         5,
         7,
         {{"\xc3\xa9", 200, "Latin"}}},
        {"static run of a Latin font: UTF-16",
         std::string("\x00H\x00i", 4),
         FontKind::Latin,
         false,
         false,
         6,
         7,
         {{"Hi", 200, "Latin"}}},
        {"static run of wide codes, no language: UTF-16",
         std::string("\x00\x41\x00\xe9", 4),
         FontKind::Wide,
         false,
         false,
         5,
         7,
         {{"A\xc3\xa9", 200, "Wide"}}},
        {"static run of a Shift-JIS font",
         "A\x82\xa0",
         FontKind::ShiftJIS,
         false,
         false,
         5,
         7,
         {{"A\xe3\x81\x82", 200, "Gothic"}}},
        {"static run of one-byte codes",
         "A\x80",
         FontKind::Plain,
         false,
         false,
         5,
         7,
         {{"A\xef\xbf\xbd", 200, "Plain"}}},
        {"UTF-16 with a lone surrogate",
         std::string("\xd8\x3d\x00\x41", 4),
         FontKind::Latin,
         false,
         false,
         6,
         7,
         {{"\xef\xbf\xbd"
           "A",
           200, "Latin"}}},
        // Character sets of version 6.
        {"a character beyond 16 bits in version 6",
         "a" + kSmile + "b",
         FontKind::None,
         true,
         false,
         6,
         6,
         {{"a?b", 200, ""}}},
        {"Japanese font in version 6",
         std::string("\x30\x42", 2),
         FontKind::Japanese,
         false,
         false,
         6,
         6,
         {{"\xe3\x81\x82", 200, "\xe6\x98\x8e\xe6\x9c\x9d", "00 00 FF FF", "00 80 00 00 00 01 00 00"}}},
        {"Korean font in version 6",
         std::string("\x00\x41", 2),
         FontKind::Korean,
         false,
         false,
         6,
         6,
         {{"A", 200, "Batang", "00 00 FF FF", "03 00 00 00 00 01 00 00"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto movie = loadMovie({kEnd}, c.movieVersion);
        FLA fla(c.version);
        fla.setMovie(movie.get());
        const auto font = makeFont(c.font);
        DefineEditText field(37, 6);
        field.setHtml(c.html);
        // The same colour as the default in WantedRun, so the two have to change together.
        const Color blue = Color::colorWithDeviceRed(0, 0, 1, 1);
        Bytes data;
        // Strings hold chars while the writer takes unsigned bytes; the explicit size keeps
        // embedded zeros in the view.
        fla.appendStringData(ByteView(reinterpret_cast<const uint8_t *>(c.bytes.data()), c.bytes.size()), font.get(),
                             200, blue, c.field ? &field : nullptr, data);
        // Appends the zero that closes the list of runs, which appendStringData itself does not
        // write. Without it the reader would run off the end of the data.
        FLA::appendI16(0, data);
        std::vector<PageRun> runs;
        try {
            // An empty field has a run without a character count, so the reader has to be told
            // beforehand; otherwise it could not tell that run from the end of the list.
            runs = PageReader(data, c.version).runs(c.field && c.bytes.empty());
        } catch (const std::exception &e) {
            // Records the failure with the bytes and goes on, so one unreadable case does not hide
            // the others. The ASSERT below is stricter: a wrong number of runs ends the whole
            // test, as the indexes in the loop would no longer match.
            ADD_FAILURE() << e.what() << "\n" << toHex(data);
            continue;
        }
        ASSERT_EQ(runs.size(), c.runs.size());
        for (size_t i = 0; i < runs.size(); i++) {
            const WantedRun &want = c.runs[i];
            EXPECT_EQ(runs[i].text, want.text) << i;
            EXPECT_EQ(runs[i].height, want.height) << i;
            EXPECT_EQ(runs[i].fontName, want.font) << i;
            EXPECT_EQ(toHex(runs[i].color), toHex(fromHex(want.color))) << i;
            EXPECT_EQ(toHex(runs[i].style), toHex(fromHex(want.style))) << i;
            EXPECT_EQ(runs[i].link, want.link) << i;
            // A field gives its layout; without one the leading is 40.
            EXPECT_EQ(runs[i].leading, c.field ? 0 : 40) << i;
        }
    }
}

TEST(TextRuns, EntitiesDecodeOnlyWhereTheyStand) {
    // An absent string stays absent instead of becoming an empty one.
    EXPECT_EQ(FLA::replaceHTMLEntities(std::nullopt), std::nullopt);
    EXPECT_EQ(FLA::replaceHTMLEntities("no entity"), "no entity");
    // Names match by case, so &AMP; is left as it stands, and &nbsp; yields no character at all.
    EXPECT_EQ(FLA::replaceHTMLEntities("&quot;&apos;&amp;&lt;&gt;&nbsp;&AMP;"), "\"'&<>&AMP;");
    // What "&amp;" gives back is never decoded again.
    EXPECT_EQ(FLA::replaceHTMLEntities("&amp;gt; &gt;"), "&gt; >");
}

// A field's layout and a long link, which its one-byte count cannot hold whole.
TEST(TextRuns, FieldLayoutAndLongLinks) {
    auto movie = loadMovie({kEnd}, 6);
    DefineEditText field(37, 6);
    // Each layout value is different, so two swapped fields would show up. The negative leading
    // also checks that the value is written and read as signed.
    field.setHtml(true);
    field.setAlign(3);
    field.setLeading(-20);
    field.setIndent(6);
    field.setLeftMargin(7);
    field.setRightMargin(8);
    const std::string html = "<a href=\"" + repeat(300, 'u') + "\">x</a>";
    for (int version : {6, 7, 8}) {
        FLA fla(version);
        fla.setMovie(movie.get());
        Bytes data;
        fla.appendStringData(ByteView(reinterpret_cast<const uint8_t *>(html.data()), html.size()), nullptr, 100,
                             Color(), &field, data);
        FLA::appendI16(0, data);
        const std::vector<PageRun> runs = PageReader(data, version).runs(false);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].style[7], 3);
        EXPECT_EQ((std::vector<int>{runs[0].leading, runs[0].indent, runs[0].leftMargin, runs[0].rightMargin}),
                  (std::vector<int>{-20, 6, 7, 8}));
        // The link is cut to 255 of its 300 characters, the most one count byte can express.
        // Reading "x" correctly after it shows that the count and the bytes written agree; a count
        // that wrapped round would put the reader out of step.
        EXPECT_EQ(runs[0].link, repeat(255, 'u'));
        EXPECT_EQ(runs[0].text, "x");
    }
}

// A movie whose texts the tests add to its library; the main timeline places character 3 at depth 1.
struct TextMovie {
    std::unique_ptr<SWFMovie> movie;

    explicit TextMovie(const std::vector<Bytes> &records) {
        // Definitions come first and the placement after them, the order in which a movie is read.
        // A test may also pass no records and add symbol 3 to the library later.
        std::vector<Bytes> all = records;
        // A PlaceObject2 whose flag 02 says that it has a character, followed by depth 1 and
        // character 3 as little-endian 16-bit numbers. It has no matrix and no name, so the text
        // stays on the page and is not wrapped in a graphic symbol.
        all.push_back(stagefixture::record(26, fromHex("02 01 00 03 00")));
        all.push_back(stagefixture::showFrame());
        movie = stagefixture::movie(all);
    }

    // The placed text's object, read back from the main timeline's page.
    PageText written(int version) {
        const WrittenPage page = moviePage(*movie, version);
        if (page.page.layers.empty() || page.page.layers[0].frames.empty() ||
            page.page.layers[0].frames[0].objects.size() != 1 || !page.page.layers[0].frames[0].objects[0].text) {
            ADD_FAILURE() << "no text object";
            return {};
        }
        return *page.page.layers[0].frames[0].objects[0].text;
    }
};

// A static-text run: the font and height when it sets them, its y offset when it sets one, its glyphs as (index,
// advance in twips).
stagefixture::TextRun textRun(std::optional<int> fontID, int height, std::optional<int> y,
                              std::vector<std::pair<int, int>> glyphs) {
    stagefixture::TextRun run;
    run.fontID = fontID;
    run.height = height;
    run.y = y;
    run.glyphs = std::move(glyphs);
    return run;
}

// Reduces the runs to their strings, so a test can compare the letters and the line breaks before
// them in a single expectation.
std::vector<std::string> texts(const PageText &text) {
    std::vector<std::string> out;
    for (const PageRun &run : text.runs)
        out.push_back(run.text);
    return out;
}

TEST(TextObjects, EditTextBoxesAndFlags) {
    const struct Case {
        // Applied before the field enters the library, on top of the bounds, maximum length and
        // variable name that the cases have in common.
        std::function<void(DefineEditText &)> set;
        // The first two bytes vary. A plain field gives 21 40; read-only and password together add
        // 06 to the first byte, word wrap and multiline together add 18. The 40 in the second byte
        // marks a field without text, whether its initial text was never set or is empty.
        std::string flags;
    } cases[] = {
        {[](DefineEditText &) {}, "21 40 00 00"},
        {[](DefineEditText &f) {
             f.setReadOnly(true);
             f.setPassword(true);
             f.setInitialText(Bytes{'a'});
         },
         "27 00 00 00"},
        {[](DefineEditText &f) {
             f.setWordWrap(true);
             f.setMultiline(true);
             f.setInitialText(Bytes{});
         },
         "39 40 00 00"},
        {[](DefineEditText &f) {
             f.setBorder(true);
             f.setNoSelect(true);
             f.setHtml(true);
             f.setInitialText(Bytes{'b'});
         },
         "E1 80 00 00"},
    };
    for (int version : {6, 7, 8})
        for (const auto &c : cases) {
            TextMovie m({});
            auto field = std::make_shared<DefineEditText>(37, 6);
            field->setID(3);
            field->setBounds(Rect(10, 20, 100, 30));
            field->setMaxLength(12);
            field->setVariableName("v");
            c.set(*field);
            m.movie->addSymbol(field);
            const PageText text = m.written(version);
            // The box is the bounds in twips, drawn in by 40 twips, or 2 pixels, on each side. The
            // left edge is 10 * 20 + 40 = 240 and the right one (10 + 100) * 20 - 40 = 2160; the
            // top and bottom follow in the same way from 20 and 50.
            EXPECT_EQ((std::vector<int>{text.left, text.right, text.top, text.bottom}),
                      (std::vector<int>{240, 2160, 440, 960}));
            EXPECT_EQ(toHex(text.flags), toHex(fromHex(c.flags))) << version;
            EXPECT_EQ(text.maxLength, 12);
            EXPECT_EQ(text.variableName, "v");
            ASSERT_EQ(text.runs.size(), 1u);
            // A run without text leaves out its character count, and the flag 40 is how a reader
            // knows. If the two disagreed, everything after that point would be misread.
            EXPECT_EQ(text.runs[0].counted, !(text.flags[1] & 0x40));
        }
}

TEST(TextObjects, StaticTextLinesAndBox) {
    FakePreferences preferences({{"ConvertStaticTextToShape", false}});
    // Lines of 100, 300, 200, 50 and 50 twips; the last run lies above the one before it.
    TextMovie m({stagefixture::font2(48, 1, {'A', 'B', 'C', 'D', 'E'}, 1024, 1024),
                 stagefixture::staticText(
                     3, Rect(0, 0, 10, 10),
                     {textRun(1, 240, 200, {{0, 100}}), textRun(std::nullopt, 0, 440, {{1, 100}, {1, 200}}),
                      textRun(std::nullopt, 0, 720, {{2, 200}}), textRun(std::nullopt, 0, 1200, {{3, 50}}),
                      textRun(std::nullopt, 0, 600, {{4, 50}})})});
    for (int version : {6, 8}) {
        const PageText text = m.written(version);
        // The width comes from the widest line, not from the bounds of 10 by 10 pixels: the two
        // advances of BB make 300 twips, and 4 are added.
        EXPECT_EQ((std::vector<int>{text.left, text.right, text.top, text.bottom}), (std::vector<int>{0, 304, 0, 0}));
        EXPECT_EQ(toHex(text.flags), "00 00 00 00");
        // The breaks before a run are its step in y divided by the height of 240, to whole lines.
        // From 200 to 440 is 240, one break; from 440 to 720 is 280, still one; from 720 to 1200
        // is 480, two. The step back up to 600 is negative and gives none.
        EXPECT_EQ(texts(text), (std::vector<std::string>{"A", "\rBB", "\rC", "\r\rD", "E"}));
        EXPECT_EQ(text.runs[0].fontName, "F");
        EXPECT_EQ(text.runs[0].height, 240);
        EXPECT_EQ(text.runs[0].leading, 40);
    }
}

// Answers one substitute for every imported font: glyph i shows the letter 'a' + i.
struct FakeSubstitutes : MissingFontSink {
    // Installs itself as the shared sink for as long as the object lives, and the destructor
    // clears the pointer again. A test therefore keeps it in a block of its own, so that later
    // tests do not get its fonts.
    FakeSubstitutes() { setShared(this); }
    ~FakeSubstitutes() override { setShared(nullptr); }
    void addMissingFont(const SWFMovie &, const ImportAssets &) override {}
    // Gives back a new font under the id asked for, so the runs of the imported font find it. The
    // wide flag and language 1 make its codes decode as UTF-16, and the glyph count has to match
    // the three entries of the code table.
    std::shared_ptr<DefineFont> defineFontWithID(const SWFMovie &, int fontID) override {
        auto font = std::make_shared<DefineFont>(48, 6);
        font->setID(fontID);
        font->setFontName("Mapped");
        font->setFontFlagsWideCodes(true);
        font->setLanguageCode(1);
        font->setNumGlyphs(3);
        font->setCodeTable({'a', 'b', 'c'});
        return font;
    }
};

TEST(TextObjects, MissingFontsAndCodeTables) {
    FakePreferences preferences({{"ConvertStaticTextToShape", false}});
    // Font 1 has codes for two glyphs, and glyph 5 none; font 2 is imported; font 4 has no code table.
    auto noCodes = std::make_shared<DefineFont>(48, 6);
    noCodes->setID(4);
    noCodes->setFontFlagsWideCodes(true);
    const TestRecord imported = importFont("lib.swf", 2, "Imported");
    // Builds a new movie on each call, since the two blocks need the same content with and without
    // substitutes. The font without codes is shared between those movies and is not changed.
    auto movieWith = [&] {
        TextMovie m(
            {stagefixture::font2(48, 1, {'X', 'Y'}, 1024, 1024), stagefixture::record(imported.code, imported.body),
             stagefixture::staticText(3, Rect(0, 0, 10, 10),
                                      {textRun(1, 240, 200, {{0, 100}, {5, 200}}), textRun(2, 240, 440, {{2, 100}}),
                                       textRun(4, 240, std::nullopt, {{0, 100}}), textRun(1, 240, 680, {{1, 100}})})});
        m.movie->addSymbol(noCodes);
        return m;
    };
    {
        // Unmapped, the imported font's run is left out: the next run's breaks count from the run before it.
        TextMovie m = movieWith();
        const PageText text = m.written(7);
        // Glyph 5 and the run in font 4 have no codes, so neither gives a letter. With the
        // imported run gone as well, Y at 680 is measured from X at 200: 480 over the height of
        // 240 makes two breaks.
        EXPECT_EQ(texts(text), (std::vector<std::string>{"X", "\r\rY"}));
        // Every run counts for the box, the skipped one too.
        EXPECT_EQ(text.right, 304);
    }
    {
        FakeSubstitutes substitutes;
        TextMovie m = movieWith();
        const PageText text = m.written(7);
        // The substitute turns glyph 2 into 'a' + 2 = 'c'. That run now takes part in the line
        // count, so the 480 twips between X and Y are split into two steps of 240 with one break
        // each.
        EXPECT_EQ(texts(text), (std::vector<std::string>{"X", "\rc", "\rY"}));
        ASSERT_EQ(text.runs.size(), 3u);
        EXPECT_EQ(text.runs[1].fontName, "Mapped");
    }
}

// Shift-JIS codes below 256 are characters of one byte; wide codes are UTF-16.
TEST(TextObjects, WideCodesDecodeByTheirFont) {
    FakePreferences preferences({{"ConvertStaticTextToShape", false}});
    const struct Case {
        bool shiftJIS;
        // Code of each glyph by index, for the same two letters. 0x82A0 in Shift-JIS and 0x3042 in
        // UTF-16 are the same character, so both cases expect equal UTF-8. In Shift-JIS the 'A'
        // has to go out as one byte; a leading zero byte would spoil the string.
        std::vector<int> codes;
        std::string text;
    } cases[] = {
        {true, {'A', 0x82A0}, "A\xe3\x81\x82"},
        {false, {'A', 0x3042}, "A\xe3\x81\x82"},
    };
    for (const auto &c : cases) {
        TextMovie m(
            {stagefixture::staticText(3, Rect(0, 0, 10, 10), {textRun(1, 240, std::nullopt, {{0, 100}, {1, 100}})})});
        auto font = std::make_shared<DefineFont>(48, 6);
        font->setID(1);
        font->setFontFlagsWideCodes(true);
        font->setFontFlagsShiftJIS(c.shiftJIS);
        font->setNumGlyphs(2);
        font->setCodeTable(c.codes);
        m.movie->addSymbol(font);
        EXPECT_EQ(texts(m.written(7)), std::vector<std::string>{c.text});
    }
}

// Runs whose y offsets jump down and up again write a bounded number of line breaks in all.
TEST(TextObjects, LineBreaksOfOneTextAreBounded) {
    FakePreferences preferences({{"ConvertStaticTextToShape", false}});
    // With a height of 1 each twip of y counts as a line. Every pass of the loop goes down 32766
    // lines and back up, so 20 passes would ask for 655,320 breaks.
    std::vector<stagefixture::TextRun> runs = {textRun(1, 1, 1, {{0, 10}})};
    for (int i = 0; i < 20; i++) {
        runs.push_back(textRun(std::nullopt, 0, 32767, {{0, 10}}));
        runs.push_back(textRun(std::nullopt, 0, 1, {{0, 10}}));
    }
    TextMovie m({stagefixture::font2(48, 1, {'A'}, 1024, 1024), stagefixture::staticText(3, Rect(0, 0, 10, 10), runs)});
    size_t breaks = 0;
    for (const std::string &text : texts(m.written(8)))
        breaks += static_cast<size_t>(std::count(text.begin(), text.end(), '\r'));
    // The limit covers the text as a whole, not each run: the first two descents use 65,532
    // breaks, the third gets the 3 that are left, and later ones get none.
    EXPECT_EQ(breaks, 65535u);
}

// A run's colour and y offset carry on; a run whose font is undefined takes neither. The text matrix comes before
// the placement's.
TEST(TextObjects, SkippedRunsTakeNoColourAndMatricesCompose) {
    FakePreferences preferences({{"ConvertStaticTextToShape", false}});
    SWFMutableData body;
    body.writeUI16(3);
    body.writeRect(Rect());
    body.writeTransform(AffineTransform(2, 0, 0, 2, 0, 0));
    // Glyph bits 8, advance bits 16; red run in font 1; green run at y 200 in the undefined font 9; a run at y 440
    // back in font 1; the end.
    body.appendBytes(fromHex("08 10"
                             " 8C 01 00 FF 00 00 F0 00 01 00 00 64"
                             " 8E 09 00 00 FF 00 C8 00 F0 00 01 00 00 64"
                             " 8A 01 00 B8 01 F0 00 01 00 00 64"
                             " 00"));
    TextMovie m({stagefixture::font2(48, 1, {'A'}, 1024, 1024), stagefixture::record(11, body.takeData())});
    const PageText text = m.written(8);
    // The last run has no break before it because the first set no y offset. Had the skipped run's
    // 200 been kept, the step to 440 would be 240, one full height, and the second string would
    // start with a break.
    EXPECT_EQ(texts(text), (std::vector<std::string>{"A", "A"}));
    ASSERT_EQ(text.runs.size(), 2u);
    // Red from the first run carries over to the last, past the green of the run that was skipped.
    EXPECT_EQ(toHex(text.runs[1].color), toHex(fromHex("FF 00 00 FF")));

    FLA fla(8);
    fla.setMovie(m.movie.get());
    PlaceObject place(26, 6);
    place.setTransform(AffineTransform(1, 0, 0, 1, 5, 0));
    Bytes data;
    fla.appendCPicText(m.movie->symbolWithID(3), place, true, data);
    // The matrix after the pivots, the version-8 bytes and the kind: scale 2, then 100 twips to the right.
    EXPECT_EQ(toHex(Bytes(data.begin() + 4 + 8 + 2 + 1, data.begin() + 4 + 8 + 2 + 1 + 24)),
              toHex(fromHex("00 00 02 00 00 00 00 00 00 00 00 00 00 00 02 00 64 00 00 00 00 00 00 00")));
}

TEST(TextObjects, InstanceNamesOfNamedPlacementsOnly) {
    const struct Case {
        // Tag code and body. Code 4 is the older PlaceObject, which has the character before the
        // depth and no room for a name. The other two are PlaceObject2, where the flags 22
        // announce a character and a name, and 02 a character alone.
        TestRecord place;
        std::string name;
    } cases[] = {
        {{4, fromHex("03 00 01 00 00")}, ""},
        {{26, fromHex("22 01 00 03 00 6E 61 6D 65 00")}, "name"},
        {{26, fromHex("02 01 00 03 00")}, ""},
    };
    for (const auto &c : cases) {
        auto movie = loadMovie({c.place, kShowFrame, kEnd});
        auto field = std::make_shared<DefineEditText>(37, 6);
        field->setID(3);
        movie->addSymbol(field);
        for (int version : {6, 7, 8}) {
            const WrittenPage page = moviePage(*movie, version);
            ASSERT_FALSE(page.page.layers.empty());
            const auto &objects = page.page.layers[0].frames[0].objects;
            ASSERT_EQ(objects.size(), 1u);
            ASSERT_TRUE(objects[0].text);
            EXPECT_EQ(objects[0].text->instanceName, c.name) << version;
        }
    }
}

// A PlaceObject2 of character 3 at depth 1 with the matrix, and the colour transform and the name when given.
TestRecord placedWith(const AffineTransform &matrix, const std::optional<SWFColorTransform> &tint,
                      const std::optional<std::string> &name) {
    SWFMutableData out;
    // The flags announce a character and a matrix, then a colour transform and a name if given. A
    // reader finds the optional fields by these bits alone, so each bit must match the writes
    // below, and the order of depth, character, matrix, colour transform and name is fixed by the
    // format.
    out.writeUI8(0x02 | 0x04 | (tint ? 0x08 : 0) | (name ? 0x20 : 0));
    out.writeUI16(1);
    out.writeUI16(3);
    out.writeTransform(matrix);
    if (tint)
        out.writeColorTransform(*tint, true);
    if (name)
        out.writeString(*name, StringEncoding::ASCII);
    return {26, out.takeData()};
}

// An edit text placed with a name keeps it on the page, with the placement's matrix; a colour transform is given up
// with a warning. Without a name, and for static text, the text moves into a graphic symbol as before.
TEST(TextObjects, NamedEditTextsStayOnTheirPage) {
    const SWFColorTransform tint(SWFColorTransformStruct{0.5f, 0.5f, 0.5f, 1, 10, 0, 0, 0});
    const struct Case {
        TestRecord place;
        bool staticText;
        // The name and matrix of the text on the main page; no name when a graphic symbol stands there.
        std::optional<std::string> name;
        // Scale and skew stay as they are while the translation is in twips: a move by (10, 20)
        // pixels reads back as (200, 400). Cases without a name leave it empty, as it is not
        // looked at there.
        std::array<double, 6> matrix;
        bool warned;
    } cases[] = {
        {placedWith(AffineTransform(1, 0, 0, 1, 10, 20), std::nullopt, "moved"),
         false,
         "moved",
         {1, 0, 0, 1, 200, 400},
         false},
        {placedWith(AffineTransform(2, 0, 0, 0.5f, 5, 0), std::nullopt, "scaled"),
         false,
         "scaled",
         {2, 0, 0, 0.5, 100, 0},
         false},
        {placedWith(AffineTransform(), tint, "tinted"), false, "tinted", {1, 0, 0, 1, 0, 0}, true},
        {placedWith(AffineTransform(1, 0, 0, 1, 10, 20), std::nullopt, std::nullopt), false, std::nullopt, {}, false},
        {placedWith(AffineTransform(1, 0, 0, 1, 10, 20), std::nullopt, "label"), true, std::nullopt, {}, false},
    };
    // Compared as a whole string, so a change to the writer's wording has to be made here too.
    // Other warnings do not disturb the count.
    const std::string warning = "Colour transforms of named edit texts were left out: texts on a page have none.";
    for (const auto &c : cases)
        for (int version : {6, 7, 8}) {
            const std::string where = c.name.value_or("unnamed") + ", version " + std::to_string(version);
            std::vector<TestRecord> records = {c.place, kShowFrame, kEnd};
            if (c.staticText)
                records.insert(records.begin(), textUsing(3, {}));
            auto movie = loadMovie(records);
            if (!c.staticText) {
                auto field = std::make_shared<DefineEditText>(37, 6);
                field->setID(3);
                field->setBounds(Rect(0, 0, 100, 20));
                movie->addSymbol(field);
            }
            FLA fla(*movie, version);
            // A fixed time keeps the document the same from one run to the next.
            fla.setClock([] { return int64_t{1234567890}; });
            // Writes and reads the whole document, not a single page, since a text moved into a
            // graphic symbol ends up on a page of its own. The reader also gets the writer itself
            // to compare with.
            const DocumentReading reading = readDocument(fla.dataRepresentation(), fla);
            ASSERT_EQ(reading.problem, "") << where;
            const Page &main = reading.pages.at("Page 1");
            ASSERT_FALSE(main.layers.empty());
            ASSERT_EQ(main.layers[0].frames[0].objects.size(), 1u) << where;
            const PageObject &object = main.layers[0].frames[0].objects[0];
            EXPECT_EQ(std::count(fla.warnings().warnings().begin(), fla.warnings().warnings().end(), warning),
                      c.warned ? 1 : 0)
                << where;
            if (c.name) {
                ASSERT_TRUE(object.text) << where;
                EXPECT_EQ(object.text->instanceName, *c.name);
                EXPECT_EQ(object.text->matrix, c.matrix) << where;
                // An empty symbol library proves that the text was written in place and that no
                // unused graphic symbol was left behind.
                EXPECT_EQ(fla.symLib().size(), 0u) << where;
                continue;
            }
            ASSERT_EQ(object.className, "CPicSymbol") << where;
            ASSERT_GE(object.number, 1);
            const auto *graphic =
                dynamic_cast<const GraphicSymbol *>(fla.symLib()[static_cast<size_t>(object.number - 1)].get());
            ASSERT_TRUE(graphic && graphic->symbol().get() == movie->symbolWithID(3)) << where;
            if (c.staticText)
                continue;
            // Symbol pages are named by the same number. The edit text on that page has an empty
            // instance name, as its placement had none to pass on.
            const Page &symbol = reading.pages.at("Symbol " + std::to_string(object.number));
            ASSERT_TRUE(symbol.layers[0].frames[0].objects[0].text) << where;
            EXPECT_EQ(symbol.layers[0].frames[0].objects[0].text->instanceName, "");
        }
}

} // namespace
