/*
 * Feeds hand-written tag bodies to four tag classes, then compares what the accessors answer and
 * what dataRepresentation writes with expected values. The expected bytes are often not the input:
 * repeated export IDs collapse, reserved bytes are normalised and unknown flags are dropped.
 * Numbers in the bodies are little-endian and names end in a zero byte. The last test repeats the
 * check over the corpus vectors, taking its expectations from each case folder.
 */
#include "model/ExportAssets.h"
#include "model/FileAttributes.h"
#include "model/ImportAssets.h"
#include "model/text/DefineFontAlignZones.h"
#include "platform/PlatformException.h"
#include "support/TagVectors.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using tagvectors::vectorCases;
using tagvectors::vectorRecord;
using tagvectors::vectorValue;

// Copies the characters without a terminator, so each body that starts with a URL has to supply
// the 0x00 itself.
Bytes bytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

} // namespace

// The body declares two entries, both for ID 3. The later name replaces the earlier one, so the
// count is 1 and the written count field is 1 as well, not the 2 that was read.
TEST(AssetTags, ExportKeepsTheLastNameOfAnIDAndWritesOneEntryPerID) {
    SWFData body(Bytes{0x02, 0x00, 0x03, 0x00, 'a', 0x00, 0x03, 0x00, 'b', 0x00});
    ExportAssets tag(56, 6, body, nullptr);
    EXPECT_EQ(tag.count(), 1);
    EXPECT_EQ(tag.identifierForID(3), "b");
    EXPECT_EQ(tag.identifierForID(4), std::nullopt);
    EXPECT_EQ(tag.dataRepresentation(), (Bytes{0x01, 0x00, 0x03, 0x00, 'b', 0x00}));
}

TEST(AssetTags, ExportMadeInCodeWritesItsOneEntry) {
    ExportAssets tag(56, 6);
    tag.setIdentifier("ball", 7);
    EXPECT_EQ(tag.dataRepresentation(), (Bytes{0x01, 0x00, 0x07, 0x00, 0x62, 0x61, 0x6C, 0x6C, 0x00}));
}

// Bytes C3 A9 must come back as the single character U+00E9 in version 6. The version 5 case holds
// plain letters only, so it says nothing about bytes above 0x7F.
TEST(AssetTags, NamesAreUTF8FromVersion6AndASCIIBelow) {
    struct Case {
        int version;
        Bytes body;
        const char *name;
    } cases[] = {
        {6, {0x01, 0x00, 0x01, 0x00, 0xC3, 0xA9, 0x00}, "\u00E9"},
        {5, {0x01, 0x00, 0x01, 0x00, 'a', 'b', 0x00}, "ab"},
    };
    for (const auto &c : cases) {
        SWFData body(c.body);
        ExportAssets tag(56, c.version, body, nullptr);
        EXPECT_EQ(tag.identifierForID(1), c.name) << "version " << c.version;
        EXPECT_EQ(tag.dataRepresentation(), c.body) << "version " << c.version;
    }
}

TEST(AssetTags, ImportKeepsEveryPairAndAnswersTheLast) {
    // After the URL's terminator, code 71 has two reserved bytes (01 00) before the count (02 00);
    // code 57 goes straight to the count.
    Bytes body =
        concat({bytesOf("lib.swf"), {0x00, 0x01, 0x00, 0x02, 0x00, 0x02, 0x00, 'A', 0x00, 0x05, 0x00, 'B', 0x00}});
    SWFData data(body);
    ImportAssets tag(71, 8, data, nullptr);
    EXPECT_EQ(tag.url(), "lib.swf");
    EXPECT_EQ(tag.ID(), 5);
    EXPECT_EQ(tag.identifier(), "B");
    EXPECT_EQ(tag.count(), 2);
    EXPECT_EQ(tag.assets(), (std::vector<AssetEntry>{{2, "A"}, {5, "B"}}));
    EXPECT_FALSE(tag.isFontSymbol());
    EXPECT_EQ(tag.dataRepresentation(), body);

    // An edited linkage name of the library item is what the last entry writes.
    tag.setIdentifier("C");
    Bytes edited = body;
    // The body ends in 'B', 0x00, so size() - 2 is the last entry's name; entry 2, "A", has to
    // stay as it was.
    edited[edited.size() - 2] = 'C';
    EXPECT_EQ(tag.dataRepresentation(), edited);
}

TEST(AssetTags, ImportWritesBackWhatItRead) {
    struct Case {
        int code;
        Bytes body;
        Bytes written;
        int ID;
    } cases[] = {
        // The reserved pair of code 71 is written as 1, 0 whatever was read.
        {71, concat({bytesOf("u"), {0x00, 0x07, 0x07, 0x01, 0x00, 0x05, 0x00, 'B', 0x00}}),
         concat({bytesOf("u"), {0x00, 0x01, 0x00, 0x01, 0x00, 0x05, 0x00, 'B', 0x00}}), 5},
        {57, concat({bytesOf("u"), {0x00, 0x01, 0x00, 0x09, 0x00, 'F', 0x00}}),
         concat({bytesOf("u"), {0x00, 0x01, 0x00, 0x09, 0x00, 'F', 0x00}}), 9},
        {57, concat({bytesOf("u"), {0x00, 0x00, 0x00}}), concat({bytesOf("u"), {0x00, 0x00, 0x00}}), 0},
    };
    // A count of 0 is accepted: the tag answers ID 0 and writes the zero count back.
    for (const auto &c : cases) {
        SWFData data(c.body);
        ImportAssets tag(c.code, 6, data, nullptr);
        EXPECT_EQ(tag.ID(), c.ID);
        EXPECT_EQ(tag.dataRepresentation(), c.written) << "code " << c.code;
    }
}

TEST(AssetTags, ImportCutShortRaises) {
    // The count promises two entries but the bytes end after the first, so the constructor itself
    // must throw rather than keep a partial list.
    SWFData data(concat({bytesOf("u"), {0x00, 0x02, 0x00, 0x05, 0x00, 'B', 0x00}}));
    EXPECT_THROW(ImportAssets(57, 6, data, nullptr), RangeException);
}

TEST(AssetTags, FileAttributesReadTheirFlagsAndWriteFourBytes) {
    struct Case {
        Bytes body;
        bool metadata, as3, network;
        Bytes written;
    } cases[] = {
        {{0x19, 0x00, 0x00, 0x00}, true, true, true, {0x19, 0x00, 0x00, 0x00}},
        {{0x40, 0x00, 0x00, 0x00}, false, false, false, {0x00, 0x00, 0x00, 0x00}},
        {{0x08}, false, true, false, {0x08, 0x00, 0x00, 0x00}},
        {{0x11, 0xFF}, true, false, true, {0x11, 0x00, 0x00, 0x00}},
    };
    // The flags sit in the first byte: 0x10 metadata, 0x08 ActionScript 3, 0x01 network, so 0x19
    // sets all three. Bit 0x40 and the 0xFF in the second byte are lost on writing, and bodies
    // shorter than four bytes are read and padded with zeros.
    for (const auto &c : cases) {
        SWFData data(c.body);
        FileAttributes tag(69, 9, data);
        EXPECT_EQ(tag.hasMetadata(), c.metadata);
        EXPECT_EQ(tag.actionScript3(), c.as3);
        EXPECT_EQ(tag.useNetwork(), c.network);
        EXPECT_EQ(tag.dataRepresentation(), c.written);
    }
}

TEST(AssetTags, AlignZonesKeepTheirBody) {
    // Only the leading 0C 00 is checked as a value, font 12; the rest must come back byte for
    // byte.
    Bytes body = {0x0C, 0x00, 0x40, 0x02, 0x00, 0x00, 0x00, 0x00};
    SWFData data(body);
    DefineFontAlignZones tag(73, 8, data);
    EXPECT_EQ(tag.fontID(), 12);
    EXPECT_EQ(tag.dataRepresentation(), body);
}

TEST(AssetTags, CorpusVectors) {
    // The symbol-class tag has the export layout: count, then (ID, name) pairs.
    for (const char *kind : {"export-assets", "symbol-class"}) {
        for (const auto &dir : vectorCases(kind)) {
            SCOPED_TRACE(dir.string());
            auto [code, body] = vectorRecord(dir);
            ExportAssets tag(code, 10, body, nullptr);
            auto value = vectorValue(dir);
            const auto &entries = value.contains("assets") ? value["assets"] : value["symbols"];
            std::map<int, std::string> expected;
            for (const auto &entry : entries)
                expected[entry["id"].get<int>()] = entry["name"].get<std::string>();
            // The expected map is filled by assignment, so a repeated ID keeps its last name there
            // just as in the tag.
            EXPECT_EQ(tag.identifiers(), expected);
            // A case with output.bytes is one whose written form is given separately; without it
            // the input must be reproduced exactly.
            if (std::filesystem::exists(dir / "output.bytes")) {
                auto [outCode, outBody] = readTagRecord(dir / "output.bytes");
                EXPECT_EQ(tag.dataRepresentation(), outBody.copyBytes());
            } else {
                EXPECT_EQ(tag.dataRepresentation(), body.copyBytes());
            }
        }
    }
    for (const auto &dir : vectorCases("define-font-align-zones")) {
        SCOPED_TRACE(dir.string());
        auto [code, body] = vectorRecord(dir);
        ASSERT_EQ(code, 73);
        DefineFontAlignZones tag(code, 8, body);
        EXPECT_EQ(tag.fontID(), vectorValue(dir)["font_id"].get<int>());
        EXPECT_EQ(tag.dataRepresentation(), body.copyBytes());
    }
}
