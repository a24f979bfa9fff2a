/*
 * Checks how single tags are written, described, copied and compared, and how the small control
 * tags read and write their bodies. Tags are either constructed directly from bytes or taken out
 * of a one-record movie through parsedTag. The two routes differ on bad input: a constructor
 * throws, while the parser falls back to a plain SWFTag that keeps the bytes. Expected output is
 * compared as hex text, so a mismatch shows the bytes themselves.
 */
#include "MovieTestSupport.h"
#include "TestBytes.h"
#include "model/ControlTags.h"
#include "model/SWFSymbol.h"
#include "model/SWFTag.h"
#include "platform/PlatformException.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

namespace {

// Gives the complete record, header and body, whereas dataRepresentation gives the body alone.
std::string recordOf(const SWFTag &tag) {
    SWFMutableData out;
    tag.appendToData(out);
    return toHex(out.data());
}

// The tag the tag parser makes of one record, alone in a movie of the version.
std::shared_ptr<SWFTag> parsedTag(int type, int version, const Bytes &body) {
    // The End record is the second tag counted below. The returned shared pointer keeps the parsed
    // tag alive after the movie is destroyed at the end of this function.
    auto movie = loadMovie({{type, body}, kEnd}, version);
    EXPECT_EQ(movie->tags().size(), 2u);
    return movie->tags().front();
}

} // namespace

TEST(SWFTag, RecordHeaderForms) {
    // The header is code * 64 + length, low byte first: code 9 with 61 bytes is 576 + 61 = 0x027d,
    // written 7d 02. In the long form the low six bits are 63 and a four-byte length follows, so
    // 62 bytes give 7f 02 3e 00 00 00.
    struct Case {
        int type;
        size_t length;
        const char *header;
    } cases[] = {
        {1, 0, "40 00"},
        {9, 61, "7d 02"},
        // From 62 bytes on, and for code 36 always, the long form.
        {9, 62, "7f 02 3e 00 00 00"},
        {36, 10, "3f 09 0a 00 00 00"},
        {36, 0, "3f 09 00 00 00 00"},
    };
    for (const auto &c : cases) {
        Bytes body(c.length, 0xab);
        SWFData data(body);
        SWFTag tag(c.type, 6, data);
        // Going through fromHex and back gives the expected text the same formatting as the output
        // of recordOf.
        std::string expected = toHex(fromHex(c.header));
        if (c.length > 0)
            expected += " " + toHex(body);
        EXPECT_EQ(recordOf(tag), expected) << "code " << c.type << ", " << c.length << " bytes";
    }
    // Without a body and a writer of its own, only the header.
    EXPECT_EQ(recordOf(SWFTag(5, 1)), "40 01");
}

TEST(SWFTag, DescriptionNamesEachKnownCodeOnce) {
    // Names are distinct, one word, and prefixed but for the two button and bitmap names that never were.
    std::map<std::string, int> named;
    // The range goes past both ends of the known codes, so the fallback text is exercised too.
    // Unknown codes are skipped before the check for spaces, which their text would fail.
    for (int type = -1; type <= 256; ++type) {
        std::string text = SWFTag(type, 6).description();
        EXPECT_EQ(text, SWFTag::descriptionForType(type));
        if (text == "UNKNOWN TAG " + std::to_string(type))
            continue;
        EXPECT_EQ(text.find(' '), std::string::npos) << type << ": " << text;
        EXPECT_EQ(text.starts_with("TAG_"), type != 23 && type != 35) << type << ": " << text;
        // emplace leaves an existing entry alone and returns it, so on a duplicate the message can
        // name the code that had the name first.
        auto [at, added] = named.emplace(text, type);
        EXPECT_TRUE(added) << text << " names " << at->second << " and " << type;
    }
    EXPECT_EQ(SWFTag::descriptionForType(23), "DEFINEBUTTONCXFORM");
    EXPECT_EQ(SWFTag::descriptionForType(35), "DEFINEBITSJPEG3");
    for (int type : {-1, 16, 100})
        EXPECT_EQ(SWFTag::descriptionForType(type), "UNKNOWN TAG " + std::to_string(type));
}

TEST(SWFTag, CopyHasCodeAndVersionOnly) {
    // The body holds the name abc and the anchor flag 1, values that would show up in the copy if
    // fields were carried over.
    SWFData body(fromHex("61 62 63 00 01"));
    FrameLabel label(43, 6, body);
    auto copy = label.copy();
    auto *copied = dynamic_cast<FrameLabel *>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->type(), 43);
    EXPECT_EQ(copied->version(), 6);
    EXPECT_FALSE(copied->name());
    EXPECT_EQ(copied->namedAnchorFlag(), 0);

    SWFData raw(fromHex("01 02"));
    // The source is a temporary that is gone after this statement, so the copy has to stand on its
    // own. It writes only a header: 77 * 64 = 0x1340, or 40 13.
    auto rawCopy = SWFTag(77, 8, raw).copy();
    EXPECT_EQ(rawCopy->length(), 0u);
    EXPECT_EQ(recordOf(*rawCopy), "40 13");
}

TEST(SWFSymbol, OrderLinkageAndImport) {
    std::vector<std::unique_ptr<SWFSymbol>> symbols;
    for (int id : {5, 2, 9}) {
        symbols.push_back(std::make_unique<SWFSymbol>(2, 6));
        symbols.back()->setID(id);
    }
    // compare orders by ID, which puts 5 in the middle, and the checks further down rely on
    // symbols[1] being that one.
    std::sort(symbols.begin(), symbols.end(), [](const auto &a, const auto &b) { return a->compare(b.get()) < 0; });
    EXPECT_EQ(symbols[0]->ID(), 2);
    EXPECT_EQ(symbols[1]->ID(), 5);
    EXPECT_EQ(symbols[2]->ID(), 9);
    SWFTag notASymbol(1, 6);
    // A tag that is not a symbol compares as equal instead of failing.
    EXPECT_EQ(symbols[0]->compare(&notASymbol), 0);

    SWFSymbol &s = *symbols[1];
    // Without an identifier the name is made from the ID.
    EXPECT_EQ(s.name(), "Symbol 5");
    EXPECT_FALSE(s.isLinked());
    s.setIdentifier("Ball");
    EXPECT_TRUE(s.isLinked());
    // Being linked depends on the identifier being present and being imported on the URL, so
    // clearing the identifier undoes the link.
    s.setIdentifier(std::nullopt);
    EXPECT_FALSE(s.isLinked());
    EXPECT_FALSE(s.isImported());
    s.setUrl("lib.swf");
    EXPECT_TRUE(s.isImported());
}

TEST(ControlTags, BodiesWriteBack) {
    struct Case {
        int type;
        int version;
        const char *body;
        const char *written;
    } cases[] = {
        {9, 6, "ff 80 00", "ff 80 00"},
        {43, 6, "61 62 63 00 01", "61 62 63 00 01"},
        // Only the anchor flag 1 is written back.
        {43, 6, "61 62 63 00 02", "61 62 63 00"},
        {43, 6, "61 62 63 00", "61 62 63 00"},
        // A name that does not decode is lost: below version 6 names are ASCII.
        {43, 5, "c3 a9 00", "00"},
        {43, 6, "c3 a9 00", "c3 a9 00"},
        // Protection and debugger tags keep their body as read.
        {24, 6, "", ""},
        {24, 6, "70 77 00", "70 77 00"},
        {58, 6, "", ""},
        {64, 6, "00 00 70 00", "00 00 70 00"},
        {65, 7, "e8 03 0f 00", "e8 03 0f 00"},
        {66, 7, "02 00 05 00", "02 00 05 00"},
    };
    for (const auto &c : cases) {
        auto tag = parsedTag(c.type, c.version, fromHex(c.body));
        // A plain tag would also write its body back unchanged, so without this check a failed
        // parse could pass for a correct round trip.
        EXPECT_NE(typeid(*tag), typeid(SWFTag)) << "read by a class of its own";
        EXPECT_EQ(toHex(tag->dataRepresentation()), toHex(fromHex(c.written)))
            << tag->description() << " v" << c.version << ": " << c.body;
    }
}

TEST(ControlTags, Fields) {
    SWFData color(fromHex("ff 80 00"));
    // Components are scaled by 255, so 0x80 becomes 128/255 and not exactly one half. The record
    // has no alpha, which comes out as 1.
    EXPECT_EQ(SWFSetBackgroundColor(9, 6, color).color(), (Color{1, 128 / 255.0f, 0, 1}));

    SWFData label(fromHex("c3 a9 00 02"));
    FrameLabel frameLabel(43, 6, label);
    EXPECT_EQ(frameLabel.name(), "\xc3\xa9");
    // The flag is held as read, although a value of 2 is dropped on writing.
    EXPECT_EQ(frameLabel.namedAnchorFlag(), 2);

    SWFData protect(fromHex("70 77 00"));
    // The terminating zero is not part of the password. An empty body, as for the debugger tag
    // below, gives no password at all.
    EXPECT_EQ(toHex(SWFProtect(24, 6, protect).password().value()), "70 77");
    SWFData emptyDebugger;
    EXPECT_FALSE(SWFEnableDebugger(58, 6, emptyDebugger).password());
    // Code 64 has two bytes before the password that code 58 lacks.
    SWFData debugger2(fromHex("00 00 70 00"));
    EXPECT_EQ(toHex(SWFEnableDebugger(64, 6, debugger2).password().value()), "70");

    SWFData limits(fromHex("e8 03 0f 00"));
    SWFScriptLimits scriptLimits(65, 7, limits);
    // Both limits are 16-bit values, low byte first: e8 03 is 0x03e8 = 1000.
    EXPECT_EQ(scriptLimits.maxRecursionDepth(), 1000);
    EXPECT_EQ(scriptLimits.scriptTimeoutSeconds(), 15);
    EXPECT_EQ(scriptLimits.minimumFileFormat(), 7);

    SWFData tabIndex(fromHex("02 00 05 00"));
    SWFSetTabIndex setTabIndex(66, 7, tabIndex);
    EXPECT_EQ(setTabIndex.depth(), 2);
    EXPECT_EQ(setTabIndex.tabIndex(), 5);
    EXPECT_EQ(setTabIndex.minimumFileFormat(), 7);
}

TEST(ControlTags, MadeInCodeWriteMinimalBodies) {
    // A tag made in code writes the terminator of an empty string, unlike one read from an empty
    // body, which writes nothing. Code 64 puts its two leading bytes before that terminator.
    EXPECT_EQ(toHex(SWFProtect(24, 6).dataRepresentation()), "00");
    EXPECT_EQ(toHex(SWFEnableDebugger(58, 6).dataRepresentation()), "00");
    EXPECT_EQ(toHex(SWFEnableDebugger(64, 6).dataRepresentation()), "00 00 00");
    EXPECT_EQ(toHex(FrameLabel(43, 6).dataRepresentation()), "00");
    EXPECT_EQ(toHex(SWFScriptLimits(65, 7).dataRepresentation()), "00 00 00 00");
}

TEST(ControlTags, ShortBodiesStayPlainTags) {
    struct Case {
        int type;
        const char *body;
    } cases[] = {{9, "ff 80"}, {43, "61 62"}, {24, "70 77"}, {64, "00"}, {65, "e8 03"}, {66, "02 00 05"}};
    for (const auto &c : cases) {
        // The class raises; the parser keeps the record as a plain tag that writes back its body.
        auto tag = parsedTag(c.type, 6, fromHex(c.body));
        EXPECT_EQ(typeid(*tag), typeid(SWFTag)) << "code " << c.type << ": " << c.body;
        EXPECT_EQ(toHex(tag->dataRepresentation()), toHex(fromHex(c.body)));
    }
    SWFData color(fromHex("ff 80"));
    // Constructing the tag directly shows the exception that the parser catches in the loop above.
    EXPECT_THROW(SWFSetBackgroundColor(9, 6, color), RangeException);
}
