/*
 * Builds small movie files in memory and checks what SWFMovie makes of them, from the header
 * through the record loop to lookups by ID. Tests that call parseHeader or parseOneTag directly
 * see input that is too short as a RangeException, while those that go through loadData see the
 * same trouble as a false result. Input comes from fwsMovie, or from cwsMovie, which deflates the
 * output of fwsMovie behind the same eight header bytes. Every test works on movies of its own, so
 * the tests share no state and can run in any order.
 */
#include "MovieTestSupport.h"
#include "model/ControlTags.h"
#include "model/SWFMovie.h"
#include "model/io/DataExtensions.h"
#include "model/text/DefineFont.h"
#include "model/timeline/DefineSprite.h"
#include "model/video/DefineVideoStream.h"
#include "model/video/FLVFile.h"
#include "platform/PlatformException.h"

#include <gtest/gtest.h>

namespace {

// The signature, version and length stay uncompressed, and only what follows byte 8 is deflated.
// The length field is left as fwsMovie wrote it, so it gives the size of the inflated file with
// its header, not of the bytes returned here. The default version 8 differs from the 6 of
// fwsMovie, which lets the header test tell the two files apart by version too.
Bytes cwsMovie(const std::vector<TestRecord> &records, int version = 8, Rect stage = Rect(0, 0, 550, 400)) {
    Bytes fws = fwsMovie(records, version, stage);
    Bytes body = *deflateWithLevel(ByteView(fws).subspan(8), -1, false);
    Bytes out(fws.begin(), fws.begin() + 8);
    out[0] = 'C';
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

TEST(MovieHeader, ReadsUncompressedAndCompressedHeaders) {
    const std::vector<TestRecord> records = {{1, {}}, {0, {}}};
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "CWS" : "FWS");
        Bytes file = compressed ? cwsMovie(records) : fwsMovie(records);
        SWFData data(file);
        // Both constructor arguments are -1, so the version asserted below can only come from the
        // file.
        SWFMovie movie(-1, -1);
        std::optional<SWFData> reader = movie.parseHeader(data);
        ASSERT_TRUE(reader);
        EXPECT_EQ(movie.shouldCompress(), compressed);
        EXPECT_EQ(movie.version(), compressed ? 8 : 6);
        EXPECT_EQ(movie.width(), 550);
        EXPECT_EQ(movie.height(), 400);
        EXPECT_EQ(movie.frameRate(), 24.0f);
        EXPECT_EQ(movie.frameCount(), 1);
        // The uncompressed reader is the file's own, at the first record; the other runs over the inflated body.
        EXPECT_EQ(reader->length(), compressed ? fwsMovie(records).size() - 8 : file.size());
        EXPECT_EQ(toHex(reader->view().subspan(reader->position())), toHex(recordBytes(records)));
    }
}

TEST(MovieHeader, FrameRateIsEightDotEight) {
    // The rate is stored low byte first in 256ths: 00 18 is 24 + 0/256, and 80 0c is 12 + 128/256
    // = 12.5.
    for (auto [bytes, rate] : {std::pair{"00 18", 24.0f}, {"80 0c", 12.5f}}) {
        Bytes file = fwsMovie({{0, {}}});
        Bytes rateBytes = fromHex(bytes);
        // Counting back from the end avoids having to know the size of the bit-packed stage
        // rectangle that comes before the rate.
        size_t at = file.size() - 2 - 2 - 2; // rate, count, End record
        file[at] = rateBytes[0];
        file[at + 1] = rateBytes[1];
        SWFData data(file);
        SWFMovie movie(-1, -1);
        ASSERT_TRUE(movie.parseHeader(data));
        EXPECT_EQ(movie.frameRate(), rate) << bytes;
    }
}

TEST(MovieHeader, RejectsOtherSignaturesAndShortOrBrokenFiles) {
    // These start with GWS, FXS and ZWS. A signature that parseHeader does not read gives an empty
    // result, not an exception, and the version byte is taken over all the same, hence the 7
    // expected after each refusal.
    for (const char *hex : {"47 57 53 07 00 00 00 00 00", "46 58 53 07 00 00 00 00 00", "5a 57 53 07 00 00 00 00"}) {
        SWFData data(fromHex(hex));
        SWFMovie movie(-1, -1);
        EXPECT_FALSE(movie.parseHeader(data)) << hex;
        EXPECT_EQ(movie.version(), 7) << hex;
    }
    // Both signatures are accepted, so parsing goes on and then throws: the first file ends inside
    // its length field, and the second has a full header but a body that is not a zlib stream.
    for (const char *hex : {"46 57 53 07 00 00", "43 57 53 07 20 00 00 00 01 02 03 04"}) {
        SWFData data(fromHex(hex));
        SWFMovie movie(-1, -1);
        EXPECT_THROW(movie.parseHeader(data), RangeException) << hex;
    }
}

TEST(MovieHeader, LoadFailsOnShortOrBrokenHeaders) {
    // An exception that escaped loadData would fail this test, so even the empty file has to come
    // back as a plain false.
    for (const char *hex : {"", "43", "43 57 53 07 20 00", "43 57 53 07 20 00 00 00", "43 57 53 07 20 00 00 00 01 02",
                            "46 57 53 07 20 00"}) {
        SWFMovie movie(-1, -1);
        EXPECT_FALSE(movie.loadData(fromHex(hex), true)) << hex;
    }
}

TEST(MovieHeader, CompressedBodyIsBoundedByTheDeclaredLength) {
    Bytes file = cwsMovie({{0, {}}});
    Bytes stage = stageFields();
    // Eight header bytes, the stage fields and the two-byte End record make up the whole inflated
    // file. Declaring one byte less leaves no room for the last byte of the body, and the load
    // then fails instead of going on with a shortened one.
    uint32_t exact = static_cast<uint32_t>(8 + stage.size() + 2);
    for (auto [declared, loads] : {std::pair{exact, true}, {exact - 1, false}}) {
        // Only the low byte of the little-endian length is replaced, which is enough as long as
        // the declared size stays below 256.
        file[4] = static_cast<uint8_t>(declared);
        SWFMovie movie(-1, -1);
        EXPECT_EQ(movie.loadData(file, true), loads) << declared;
    }
}

// A host file with a movie appended after padding.
struct ScanCase {
    const char *name;
    Bytes file;
    bool found;
    // Compared only when found is true; the other cases give 0.
    int version;
};

Bytes padding(size_t n) {
    // The fill byte occurs in neither the FWS nor the CWS signature, so padding cannot start a
    // candidate by itself.
    return Bytes(n, 0x2a);
}

Rect stageOfWidth(float width) {
    return Rect(0, 0, width, 400);
}

// A compressed candidate whose declared length differs from its body's.
Bytes withLength(Bytes movie, uint32_t length) {
    // The length goes in low byte first: 10000000 is 0x989680 and becomes 80 96 98 00 at offsets 4
    // to 7.
    for (int i = 0; i < 4; ++i)
        movie[4 + i] = static_cast<uint8_t>(length >> (8 * i));
    return movie;
}

TEST(MovieLoad, TellsWhyItFoundNoMovieAndHowMuchOfOneWasThere) {
    using F = SWFMovie::LoadFailure;
    // Dropping five bytes from the end removes End (two bytes), the second ShowFrame (two bytes)
    // and the last byte of sprite 6, so sprite 5 and the first frame stay whole.
    const Bytes whole = fwsMovie({emptySprite(5), {1, {}}, emptySprite(6), {1, {}}, {0, {}}});
    const Bytes packed = cwsMovie({emptySprite(5), {1, {}}, emptySprite(6), {1, {}}, {0, {}}});
    // The bytes are taken by value, so whole and packed stay intact for the later cases. The drop
    // must not exceed the size, because the subtraction is unsigned.
    auto cut = [](Bytes bytes, size_t drop) {
        bytes.resize(bytes.size() - drop);
        return bytes;
    };
    // This is the declared length of both files, since packed keeps the uncompressed size in its
    // header.
    const uint64_t declared = whole.size();
    struct Case {
        const char *name;
        Bytes file;
        bool isSWF;
        F failure;
        // Counts bytes of the uncompressed movie from its own signature on, so the 20 padding
        // bytes of the embedded case are left out. The 0 for the cut stream is a filler, as that
        // amount is checked as a range, and cases with a failure skip the check.
        uint64_t read;
        bool ended;
    } cases[] = {
        {"whole", whole, true, F::None, declared, true},
        {"compressed", packed, true, F::None, declared, true},
        {"records cut", cut(whole, 5), true, F::None, declared - 5, false},
        {"stream cut", cut(packed, 8), true, F::None, 0, false},
        {"header cut", cut(whole, whole.size() - 10), true, F::CutShort, 0, false},
        {"signature only", fromHex("46 57"), true, F::CutShort, 0, false},
        // Damage in a file of full length is not a cut.
        {"damaged stream", fromHex("43 57 53 06 00 01 00 00 ff ff ff ff ff ff ff ff"), true, F::NotAMovie, 0, false},
        {"broken header", fromHex("46 57 53 06 09 00 00 00 ff"), true, F::NotAMovie, 0, false},
        {"lzma", concat({fromHex("5a 57 53 0d"), Bytes(whole.begin() + 4, whole.end())}), true, F::LZMA, 0, false},
        {"text", fromHex("68 65 6c 6c 6f 20 6d 6f 76 69 65"), true, F::NotAMovie, 0, false},
        {"embedded", concat({padding(20), cut(whole, 5)}), false, F::None, declared - 5, false},
        {"nothing inside", padding(64), false, F::NotAMovie, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SWFMovie movie(-1, -1);
        // Once the header can be read, a missing tail is not a failure: loadData returns true, and
        // the loss shows only in loadExtent.
        EXPECT_EQ(movie.loadData(c.file, c.isSWF), c.failure == F::None);
        EXPECT_EQ(movie.loadFailure(), c.failure);
        if (c.failure != F::None)
            continue;
        const SWFMovie::LoadExtent &extent = movie.loadExtent();
        EXPECT_EQ(extent.declared, declared);
        EXPECT_EQ(extent.ended, c.ended);
        EXPECT_EQ(extent.cutShort(), !c.ended);
        // A cut stream gives what zlib could inflate: some of the records, not all.
        if (std::string_view(c.name) == "stream cut") {
            // More than 8 means that part of the body came through in addition to the header;
            // sprite 5, the first record, must be complete.
            EXPECT_GT(extent.read, 8u);
            EXPECT_LT(extent.read, declared);
            EXPECT_NE(movie.symbolWithID(5), nullptr);
        } else {
            EXPECT_EQ(extent.read, c.read);
        }
    }
}

TEST(MovieScan, FindsMoviesInsideOtherFiles) {
    const std::vector<TestRecord> records = {{1, {}}, {0, {}}};
    Bytes fws = fwsMovie(records, 6);
    Bytes cws = cwsMovie(records, 7);
    // The single padding byte after a movie matters, because one whose length equals the whole
    // data is not accepted. A failed version 8 candidate bars the version 6 movie behind it,
    // whereas a failed version 5 candidate does not. The accepted width 2200.95 is one twip, a
    // twentieth of a pixel, below the refused 2201.
    const ScanCase cases[] = {
        {"padding then a movie", concat({padding(100), fws, padding(10)}), true, 6},
        {"compressed movie", concat({padding(3), cws}), true, 7},
        {"decoy signatures first",
         concat({fromHex("46 57 53 01 00 00 00 00 43 57 53 01 ff ff ff ff"), fws, padding(1)}), true, 6},
        {"version 0 passed over", concat({fromHex("46 57 53 00 2a 2a"), fws, padding(1)}), true, 6},
        {"a failed version 8 raises the minimum", concat({fromHex("46 57 53 08 10 00 00 00 ff"), fws, padding(1)}),
         false, 0},
        {"a lone movie is as long as the data", fws, false, 0},
        {"stage 2201 pixels wide", concat({fwsMovie(records, 6, stageOfWidth(2201)), padding(1)}), false, 0},
        {"stage 2200.95 pixels wide", concat({fwsMovie(records, 6, stageOfWidth(2200.95f)), padding(1)}), true, 6},
        {"compressed length past the limit", concat({withLength(cwsMovie(records, 5), 10000000), fws, padding(1)}),
         true, 6},
        {"compressed length at the limit", concat({withLength(cwsMovie(records, 5), 9999999), fws, padding(1)}), true,
         5},
        {"compressed candidate that fails a check", concat({cwsMovie(records, 5, stageOfWidth(3000)), fws, padding(1)}),
         true, 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SWFData data(c.file);
        SWFMovie movie(-1, -1);
        std::optional<SWFData> reader;
        // An exception and an empty result both count as not found: if parseData throws, reader
        // keeps its empty value.
        try {
            reader = movie.parseData(data);
        } catch (const RangeException &) {
        }
        ASSERT_EQ(reader.has_value(), c.found);
        if (!c.found)
            continue;
        EXPECT_EQ(movie.version(), c.version);
        EXPECT_EQ(movie.height(), 400);
        EXPECT_EQ(movie.frameCount(), 1);
        // The two records are bare two-byte headers, so four bytes cover them, and the comparison
        // does not depend on what the reader holds after them.
        EXPECT_EQ(toHex(reader->view().subspan(reader->position(), 4)), toHex(recordBytes(records)));
    }
}

TEST(MovieRecords, ReadsShortAndLongRecords) {
    SWFMovie movie(-1, 6);
    SWFData end(fromHex("00 00"));
    EXPECT_EQ(movie.parseOneTag(end), 0);
    // The header 0x033f is 831 = 12 * 64 + 63: code 12, with the length value 63 that announces a
    // separate four-byte length, here 5.
    SWFData longForm(fromHex("3f 03 05 00 00 00 00 00 00 00 00"));
    EXPECT_EQ(movie.parseOneTag(longForm), 12);
    EXPECT_EQ(longForm.remaining(), 0u);
    EXPECT_EQ((std::vector<int>{0, 12}), codes(movie));
    SWFData one(fromHex("00"));
    EXPECT_THROW(movie.parseOneTag(one), RangeException);
    // The failed read must not move the position.
    EXPECT_EQ(one.position(), 0u);
}

TEST(MovieLoad, CutRecordEndsTheLoadAndKeepsWhatCameBefore) {
    // The cut record's tail would read as a sprite replacing the first one.
    Bytes tail = recordBytes({emptySprite(5)});
    // bf 00 is code 2 in the long form, and the next four bytes claim a body of 255 bytes, far
    // more than the two tails supply.
    Bytes file = concat({fwsMovie({emptySprite(5), {1, {}}}), fromHex("bf 00 ff 00 00 00"), tail, tail});
    SWFMovie movie(-1, -1);
    ASSERT_TRUE(movie.loadData(file, true));
    EXPECT_EQ((std::vector<int>{39, 1}), codes(movie));
    // Comparing addresses shows that ID 5 still leads to the first sprite and not to an equal one
    // read later.
    EXPECT_EQ(movie.symbolWithID(5), movie.tags()[0].get());
}

TEST(MovieLoad, FailingTagStaysAsPlainTagOutsideTheLibrary) {
    // The colour record has one of its three bytes, and the first sprite ends right after its ID.
    // Neither stops the load, so sprite 8 behind them is still built and filed.
    Bytes file = fwsMovie({{9, fromHex("ff")}, {39, fromHex("07 00")}, emptySprite(8), {1, {}}, {0, {}}});
    SWFMovie movie(-1, -1);
    ASSERT_TRUE(movie.loadData(file, true));
    EXPECT_EQ((std::vector<int>{9, 39, 39, 1, 0}), codes(movie));
    EXPECT_EQ(typeid(*movie.tags()[0]), typeid(SWFTag));
    EXPECT_EQ(toHex(movie.tags()[0]->dataRepresentation()), "ff");
    EXPECT_EQ(toHex(movie.tags()[1]->dataRepresentation()), "07 00");
    EXPECT_FALSE(movie.backgroundColor());
    EXPECT_EQ(movie.symbolWithID(7), nullptr);
    EXPECT_NE(dynamic_cast<DefineSprite *>(movie.symbolWithID(8)), nullptr);
}

TEST(MovieLoad, ProgressRunsFromTenThroughTwentyToAHundred) {
    std::vector<TestRecord> records(40, {1, {}});
    records.push_back({0, {}});
    Bytes file = fwsMovie(records);
    std::vector<int> values;
    SWFMovie movie(-1, -1);
    ASSERT_TRUE(movie.loadData(file, true, [&values](int v) { values.push_back(v); }));
    // Calling front or back on an empty vector is undefined, so the count is asserted first.
    ASSERT_GE(values.size(), 3u);
    EXPECT_EQ(values.front(), 10);
    EXPECT_EQ(values.back(), 100);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    // Together with the sorted order, having no equal neighbours means that the values rise
    // strictly.
    EXPECT_EQ(std::adjacent_find(values.begin(), values.end()), values.end()) << "told only when the share changes";
    // The count is the one in the header and is not raised by the forty ShowFrame records.
    EXPECT_EQ(movie.frameCount(), 1);
}

TEST(MovieLoad, StopsAtEndTagOrWhenNoRecordHeaderFits) {
    // The first tail is ShowFrame, End, ShowFrame, and the last of these is left unread. The
    // second has one byte after ShowFrame, too little for a record header, and the load still
    // succeeds.
    struct {
        Bytes tail;
        std::vector<int> codes;
    } cases[] = {
        {fromHex("40 00 00 00 40 00"), {1, 0}},
        {fromHex("40 00 40"), {1}},
    };
    for (const auto &c : cases) {
        Bytes file = concat({fwsMovie({}), c.tail});
        SWFMovie movie(-1, -1);
        ASSERT_TRUE(movie.loadData(file, true));
        EXPECT_EQ(codes(movie), c.codes) << toHex(c.tail);
    }
}

TEST(MovieLibrary, KeysAndLookups) {
    SWFMovie movie(-1, 6);
    EXPECT_EQ(movie.symbolWithID(0), &movie);
    EXPECT_EQ(movie.symbolWithID(3), nullptr);
    EXPECT_EQ(movie.mainMovie(), &movie);
    EXPECT_EQ(movie.name(), "Timeline");
    auto first = std::make_shared<SWFTag>(18, 6);
    auto second = std::make_shared<SWFTag>(18, 6);
    movie.addSymbol(first);
    movie.addSymbol(second);
    // Tags that define no character get keys from 65536 up in the order they are added, out of
    // reach of the 16-bit character IDs.
    EXPECT_EQ(movie.symbolWithID(65536), first.get());
    EXPECT_EQ(movie.symbolWithID(65537), second.get());
}

// A definition with ID 0 is found by what names it, while ID 0 as a timeline stays the movie.
TEST(MovieLibrary, ADefinitionWithIDZeroGetsItsFrames) {
    auto movie = loadMovie({{60, fromHex("00 00 02 00 10 00 10 00 00 02")}, // stream 0, two frames, H.263
                            {61, fromHex("00 00 00 00 aa bb")},
                            kShowFrame,
                            {61, fromHex("00 00 01 00 cc")},
                            kShowFrame});
    auto *stream = dynamic_cast<DefineVideoStream *>(movie->definitionWithID(0));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(movie->symbolWithID(0), movie.get());
    EXPECT_EQ(stream->videoFrames().size(), 2u);
    Bytes flv = FLVFile(*stream, movie->frameRate()).dataRepresentation();
    // The FLV header takes 9 bytes and the first previous-tag size 4, so offset 13 holds the type
    // of the first tag, where 9 means video. The size check keeps that access in bounds.
    ASSERT_GT(flv.size(), 13u);
    EXPECT_EQ(flv[13], 9) << "a video tag follows the header";
}

// A font info names its font by ID, 0 included.
TEST(MovieLibrary, AFontWithIDZeroGetsItsInfo) {
    // The offset table starts with 2, its own size in bytes, so it has one two-byte entry and the
    // font one glyph. The info carries one code to match.
    auto movie = loadMovie({{10, fromHex("00 00 02 00 10 00")}, // font 0, one empty glyph
                            {13, fromHex("00 00 01 41 00 41")}, // its info: name "A", code "A"
                            kShowFrame});
    auto *font = dynamic_cast<DefineFont *>(movie->definitionWithID(0));
    ASSERT_NE(font, nullptr);
    EXPECT_NE(font->defineFontInfo(), nullptr);
}

} // namespace
