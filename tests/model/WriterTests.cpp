// The SWF writer on small movies made from records: header fields, compression, the protect and debugger tags,
// the definitions a sprite export carries and their order, linkage names, clip-action flags and the shape preview.
#include "MovieTestSupport.h"
#include "model/SWFMovie.h"
#include "model/buttons/DefineButton.h"
#include "model/io/DataExtensions.h"
#include "model/io/SWFRecordHeader.h"
#include "model/shapes/DefineShape.h"
#include "model/text/DefineEditText.h"
#include "model/text/DefineFont.h"
#include "model/text/DefineFontInfo.h"
#include "model/text/DefineText.h"
#include "model/timeline/PlaceObject.h"
#include "script/actions/ActionScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Flags 0x06 announce a character ID and a matrix; the final zero byte is an identity matrix. No
// name, ratio or clip actions follow.
TestRecord place(int depth, int characterID) {
    SWFMutableData body;
    body.writeUI8(0x06);
    body.writeUI16(depth);
    body.writeUI16(characterID);
    body.writeUI8(0);
    return {26, body.data()};
}

// Takes the records by value and appends the End tag itself, so callers leave kEnd out of their
// lists.
TestRecord sprite(int ID, int frames, std::vector<TestRecord> records) {
    records.push_back(kEnd);
    return {39, spriteBody(ID, frames, records)};
}

// The body is a count of one, the character ID and a zero-terminated name.
TestRecord exportAssets(int ID, const char *name) {
    SWFMutableData body;
    body.writeUI16(1);
    body.writeUI16(ID);
    body.writeString(std::string_view(name), StringEncoding::ASCII);
    return {56, body.data()};
}

// A triangle filled with a clipped bitmap.
TestRecord shapeWithBitmapFill(int ID, int bitmapID) {
    // The body is written strictly in the order a shape is read: ID, bounds, one fill style (type
    // 0x41, bitmap ID, identity matrix), no line styles, then the bit-packed records. The bitmap
    // need not exist; several tests leave it undefined.
    SWFMutableData body;
    body.writeUI16(ID);
    body.writeRect(Rect(0, 0, 1, 1));
    body.writeUI8(1);
    body.writeUI8(0x41);
    body.writeUI16(bitmapID);
    body.writeUI8(0);
    body.writeUI8(0);
    // Index widths for the records below: 1 bit for fills, 0 bits for lines. The fill selection
    // after the move therefore takes a single bit.
    body.writeUBits(4, 1);
    body.writeUBits(4, 0);
    body.writeUBits(6, 0x03); // style change: fill 0 and move to
    // The move gives its own field width first, 1 bit, and then x and y, both 0.
    body.writeUBits(5, 1);
    body.writeSBits(1, 0);
    body.writeSBits(1, 0);
    body.writeUBits(1, 1);
    for (auto [dx, dy] : {std::pair{20, 0}, {0, 20}, {-20, -20}}) {
        body.writeUBits(2, 3);
        // The stored width is two less than the real one, so 4 means the 6-bit fields written
        // below. They hold -32 to 31, enough for 20 and -20, and the three steps add up to zero,
        // which closes the outline.
        body.writeUBits(4, 4);
        body.writeUBits(1, 1);
        body.writeSBits(6, dx);
        body.writeSBits(6, dy);
    }
    // Six zero bits end the shape records; the flush then pads the last byte, without which the
    // trailing bits would not fill a whole byte.
    body.writeUBits(6, 0);
    body.flushBits();
    return {2, body.data()};
}

Bytes smallRect() {
    SWFMutableData out;
    out.writeRect(Rect(0, 0, 1, 1));
    return out.data();
}

// The header fields after the signature, version and length, and the top-level records of a written file.
struct WrittenFile {
    Bytes fields;
    std::vector<TestRecord> records;
    [[nodiscard]] std::vector<int> codes() const {
        std::vector<int> out;
        for (const auto &r : records)
            out.push_back(r.code);
        return out;
    }
};

// Takes an uncompressed file only, since the records are read straight from the bytes after the
// 8-byte header. The stage rectangle has a variable length, so it is read rather than skipped by a
// fixed count.
WrittenFile readWritten(const Bytes &file) {
    EXPECT_EQ(toHex(ByteView(file).subspan(0, 3)), "46 57 53");
    SWFData data(Bytes(file.begin() + 8, file.end()));
    data.readRect();
    data.readUI16();
    data.readUI16();
    // data starts at byte 8 of the file, so its position after the two 16-bit fields is the length
    // of the fields.
    WrittenFile out{Bytes(file.begin() + 8, file.begin() + 8 + data.position()), {}};
    while (data.remaining() >= 2) {
        SWFRecordHeader header = SWFRecordHeader::read(data);
        // The bodies are copied because the returned records outlive data.
        out.records.push_back({header.code, data.read(header.length).copyBytes()});
    }
    // Records inside a sprite stay within that sprite's body; codes() lists the top level alone.
    return out;
}

// The rate is stored as a fraction byte followed by a whole byte. For 29.97 the whole part is 29,
// or 1d, and 0.97 * 256 = 248.3 is cut to 248, or f8. A negative rate is written as zero.
TEST(Writer, FrameRateIsWholeFramesAndTheFractionInSinglePrecision) {
    const struct {
        float rate;
        const char *bytes;
    } cases[] = {{12.0f, "00 0c"}, {29.97f, "f8 1d"}, {0.5f, "80 00"}, {-3.0f, "00 00"}};
    for (const auto &c : cases) {
        auto movie = loadMovie({kShowFrame, kEnd});
        movie->setFrameRate(c.rate);
        Bytes fields = readWritten(movie->dataRepresentationForTimeline(0)).fields;
        // The fields end with the rate and the frame count, two bytes each, so the rate begins
        // four bytes from the end whatever the size of the rectangle.
        EXPECT_EQ(toHex(ByteView(fields).subspan(fields.size() - 4, 2)), c.bytes) << c.rate;
    }
}

// Three conditions must hold together for the signature C: the flag, version 6 or later, and a
// body that gets smaller. The first three cases each break one of them.
TEST(Writer, CompressesOnlyFromVersionSixAndOnlyWhenTheBodyShrinks) {
    std::vector<TestRecord> many(200, kShowFrame);
    many.push_back(kEnd);
    const struct {
        int version;
        bool flag;
        std::vector<TestRecord> records;
        char signature;
    } cases[] = {
        {5, true, many, 'F'},
        {6, true, {kEnd}, 'F'}, // a body this small grows under compression
        {6, false, many, 'F'},
        {6, true, many, 'C'},
    };
    for (const auto &c : cases) {
        auto movie = loadMovie(c.records, c.version);
        movie->setShouldCompress(c.flag);
        Bytes file = movie->dataRepresentationForTimeline(0);
        ASSERT_GE(file.size(), 8u);
        EXPECT_EQ(file[0], c.signature) << c.version;
        // The same movie is written again without compression to give the reference bytes. The
        // length field counts the uncompressed file in both forms, so it must not change.
        movie->setShouldCompress(false);
        Bytes plain = movie->dataRepresentationForTimeline(0);
        EXPECT_EQ(toHex(ByteView(file).subspan(3, 5)), toHex(ByteView(plain).subspan(3, 5)))
            << "version and the uncompressed length";
        if (c.signature == 'C') {
            // The first 8 bytes are never compressed, so inflating starts right after them.
            EXPECT_EQ(inflate(ByteView(file).subspan(8), 1 << 20), Bytes(plain.begin() + 8, plain.end()));
        }
    }
}

// A tag already in the movie keeps its place and is written once even if it was there twice; a
// missing one is added at the front, but behind tag 69 when there is one. With the flag off,
// existing tags are dropped. The debugger tag is 64 from version 6 and 58 in version 5.
TEST(Writer, ProtectAndDebuggerTagsAreWrittenOnceWhileTheirFlagsAreSet) {
    const TestRecord protect = {24, {}}, debugger = {64, fromHex("00")}, attributes = {69, fromHex("00 00 00 00")};
    const struct {
        std::vector<TestRecord> records;
        bool protectFlag, debugFlag;
        int version;
        std::vector<int> codes;
    } cases[] = {
        {{kShowFrame, kEnd}, true, false, 6, {24, 1, 0}},
        {{kShowFrame, kEnd}, false, true, 6, {64, 1, 0}},
        {{kShowFrame, kEnd}, false, true, 5, {58, 1, 0}},
        {{kShowFrame, protect, kEnd}, true, false, 6, {1, 24, 0}},
        {{kShowFrame, protect, protect, kEnd}, true, false, 6, {1, 24, 0}},
        {{kShowFrame, protect, debugger, kEnd}, false, false, 6, {1, 0}},
        {{attributes, kShowFrame, kEnd}, true, true, 8, {69, 24, 64, 1, 0}},
    };
    for (const auto &c : cases) {
        auto movie = loadMovie(c.records, c.version);
        // Set after loading, because reading a protect or debugger tag turns the flag on by
        // itself.
        movie->setShouldProtect(c.protectFlag);
        movie->setShouldEnableDebugger(c.debugFlag);
        EXPECT_EQ(readWritten(movie->dataRepresentationForTimeline(0)).codes(), c.codes)
            << c.version << " " << c.protectFlag << c.debugFlag;
    }
}

// Builds a tag object straight from a body, with version 6, without going through the tag parser.
template <class T> std::shared_ptr<T> parsed(int code, const Bytes &body) {
    SWFData data(body);
    return std::make_shared<T>(code, 6, data);
}

// Definitions of every kind a sprite export collects: a bitmap with JPEG tables, a shape filling with it, a font
// with its info and align zones, a static and an edit text using the font, an edit text without a font, and a
// linked sprite placed by the exported one. The fonts and texts join the library as the tag parser puts them.
std::unique_ptr<SWFMovie> definitionsMovie() {
    auto movie = loadMovie({
        {9, fromHex("ff ff ff")},
        {8, fromHex("ff d8 ff d9")},
        {73, fromHex("01 00 00")},
        {6, fromHex("02 00 ff d8 ff d9")},
        shapeWithBitmapFill(3, 2),
        sprite(5, 1, {place(1, 3), kShowFrame}),
        exportAssets(5, "clip"),
        sprite(6, 2, {place(1, 5), place(2, 7), place(3, 4), place(4, 8), kShowFrame, kShowFrame}),
        kShowFrame,
        kEnd,
    });
    // Font 1, named A, has no glyphs; its info tag and the align zones loaded above carry the same
    // ID 1.
    auto font = parsed<DefineFont>(48, fromHex("01 00 00 00 01 41 00 00"));
    font->setDefineFontInfo(parsed<DefineFontInfo>(13, fromHex("01 00 01 41 00")));
    movie->addSymbol(font);
    movie->addSymbol(
        parsed<DefineText>(11, concat({fromHex("04 00"), smallRect(), fromHex("00 01 01 88 01 00 14 00 00 00")})));
    // The first flag byte, 01, says that a font follows: ID 1 at height 20. Text 8 below has both
    // flag bytes zero and so refers to no font.
    movie->addSymbol(
        parsed<DefineEditText>(37, concat({fromHex("07 00"), smallRect(), fromHex("01 00 01 00 14 00 00")})));
    movie->addSymbol(parsed<DefineEditText>(37, concat({fromHex("08 00"), smallRect(), fromHex("00 00 00")})));
    return movie;
}

TEST(Writer, SpriteExportWritesWhatItUsesBeforeWhatUsesIt) {
    auto movie = definitionsMovie();
    // The loaded file gives shape 3 no name, so its export tag can only come from the current
    // identifier.
    dynamic_cast<SWFSymbol *>(movie->symbolWithID(3))->setIdentifier("shape");
    WrittenFile file = readWritten(movie->dataRepresentationForTimeline(6));
    // The rectangle takes nine bytes; then 00 18 is 24 frames a second and 02 00 the two frames of
    // sprite 6, not the movie's single one.
    EXPECT_EQ(toHex(file.fields), toHex(concat({fromHex("78 00 05 5f 00 00 0f a0 00"), fromHex("00 18 02 00")})))
        << "the movie's stage and rate, the sprite's frame count";
    // Background; JPEG tables right before the bitmap; the font, its info and zones through the first edit text;
    // the shape after its bitmap and the sprite, each linked and followed by its export; the texts; then the
    // sprite's own tags.
    EXPECT_EQ(file.codes(),
              (std::vector<int>{9, 8, 6, 48, 13, 73, 2, 56, 39, 56, 37, 11, 37, 26, 26, 26, 26, 1, 1, 0}));
    EXPECT_EQ(toHex(file.records[7].body), "01 00 03 00 73 68 61 70 65 00");
    EXPECT_EQ(toHex(file.records[9].body), "01 00 05 00 63 6c 69 70 00");
    // Reading the result back shows that the exported sprite's tags became the main timeline,
    // while sprite 5 kept its ID and name.
    auto exported = loadMovie(movie->dataRepresentationForTimeline(6));
    EXPECT_EQ(exported->frameCount(), 2);
    EXPECT_EQ(dynamic_cast<SWFSymbol *>(exported->symbolWithID(5))->identifier(), "clip");
}

// Sprites 10 and 11 place each other, 12 places itself, 10 also places character 0, and 11 places
// the undefined 99. From 10 the walk reaches 11, skips 10 as the starting timeline, takes 3, and
// lists 11 after it: 3, 11. The starting timeline is never in its own list, and unknown IDs,
// bitmap 2 among them, are passed over.
TEST(Writer, CollectionStopsAtCyclesAndNeverTakesTheMovie) {
    auto movie = loadMovie({
        shapeWithBitmapFill(3, 2),
        sprite(10, 1, {place(1, 11), place(2, 0), kShowFrame}),
        sprite(11, 1, {place(1, 10), place(2, 3), place(3, 99), kShowFrame}),
        sprite(12, 1, {place(1, 12), kShowFrame}),
        place(1, 10),
        kShowFrame,
        kEnd,
    });
    const struct {
        int timeline;
        std::vector<int> IDs;
    } cases[] = {{10, {3, 11}}, {11, {10, 3}}, {12, {}}, {0, {3, 11, 10}}};
    for (const auto &c : cases) {
        SWFTimeline::Tags list;
        movie->addObjectsOfTimeline(*dynamic_cast<SWFTimeline *>(movie->symbolWithID(c.timeline)), list);
        std::vector<int> IDs;
        for (const auto &object : list)
            IDs.push_back(dynamic_cast<SWFSymbol &>(*object).ID());
        EXPECT_EQ(IDs, c.IDs) << c.timeline;
        // With no definition numbered 0, symbolWithID(0) is the movie itself, so the placement of
        // character 0 in sprite 10 could pull it in.
        EXPECT_EQ(std::count_if(list.begin(), list.end(), [&](const auto &o) { return o.get() == movie.get(); }), 0);
    }
}

// Sprite 20 places only button 9. Everything else is reached through it: sprite 5, shape 3 and
// bitmap 2 by its record, sound 12 by tag 17. The sound is written between the button and tag 17,
// which refers to both.
TEST(Writer, SpriteExportFollowsButtonsIntoWhatTheyShowAndTheirSounds) {
    auto movie = loadMovie({
        {6, fromHex("02 00 ff d8 ff d9")},
        shapeWithBitmapFill(3, 2),
        sprite(5, 1, {place(1, 3), kShowFrame}),
        {14, fromHex("0c 00 00 01 00 00 00 00")},
        {17, fromHex("09 00 0c 00 00 00 00 00 00 00 00")},
        sprite(20, 1, {place(1, 9), kShowFrame}),
        kShowFrame,
        kEnd,
    });
    // A button whose one record shows sprite 5 in every state.
    SWFData body(fromHex("09 00 0f 05 00 01 00 00 00 00"));
    // The button joins the library after loading, so tag 17 was parsed before button 9 existed.
    movie->addSymbol(std::make_shared<DefineButton>(7, 6, body, movie.get()));
    EXPECT_EQ(readWritten(movie->dataRepresentationForTimeline(20)).codes(),
              (std::vector<int>{6, 2, 39, 7, 14, 17, 26, 1, 0}));
}

// The list runs from the deepest sprite back to the start: 40000 first, 2 last. Sprite 1 is the
// starting point and 40001 is undefined, which leaves 39999 entries. A walk using one call level
// per sprite would go 40000 levels deep here.
TEST(Writer, LongChainsOfPlacedSpritesAreCollectedWhole) {
    // Each sprite places the next one, defined after it.
    constexpr int kSprites = 40000;
    std::vector<TestRecord> records;
    for (int ID = 1; ID <= kSprites; ++ID)
        records.push_back(sprite(ID, 1, {place(1, ID + 1), kShowFrame}));
    records.push_back(kEnd);
    auto movie = loadMovie(records);
    SWFTimeline::Tags list;
    movie->addObjectsOfTimeline(*dynamic_cast<SWFTimeline *>(movie->symbolWithID(1)), list);
    ASSERT_EQ(list.size(), size_t(kSprites - 1));
    EXPECT_EQ(dynamic_cast<SWFSymbol &>(*list.front()).ID(), kSprites);
    EXPECT_EQ(dynamic_cast<SWFSymbol &>(*list.back()).ID(), 2);
}

// Exporting sprite 2 writes its stream head as a top-level tag. Exporting sprite 3 leaves the head
// inside the body of sprite 2, so code 18 is absent from the top level.
TEST(Writer, OnlyTheExportedTimelinesOwnStreamSoundIsWrittenOnce) {
    const TestRecord head = {18, fromHex("06 16 00 00")};
    auto movie = loadMovie({
        sprite(2, 1, {head, kShowFrame}),
        sprite(3, 1, {place(1, 2), kShowFrame}),
        kShowFrame,
        kEnd,
    });
    const struct {
        int timeline;
        std::vector<int> codes;
    } cases[] = {{2, {18, 1, 0}}, {3, {39, 26, 1, 0}}};
    for (const auto &c : cases)
        EXPECT_EQ(readWritten(movie->dataRepresentationForTimeline(c.timeline)).codes(), c.codes) << c.timeline;
}

// Names are changed after loading, and the export tags must follow. A renamed sprite reuses its
// export tag, a removed name leaves that tag with a count of zero, and a newly named shape gets an
// export tag of its own right behind its definition.
TEST(Writer, ExportTagsCarryTheCurrentLinkageNames) {
    const struct {
        int ID;
        std::optional<std::string> identifier;
        std::vector<int> codes;
        const char *exportBody;
    } cases[] = {
        {5, "renamed", {2, 39, 56, 1, 0}, "01 00 05 00 72 65 6e 61 6d 65 64 00"},
        {5, std::nullopt, {2, 39, 56, 1, 0}, "00 00"},
        {3, "shape", {2, 56, 39, 56, 1, 0}, "01 00 03 00 73 68 61 70 65 00"},
    };
    for (const auto &c : cases) {
        auto movie = loadMovie(
            {shapeWithBitmapFill(3, 2), sprite(5, 1, {kShowFrame}), exportAssets(5, "clip"), kShowFrame, kEnd});
        dynamic_cast<SWFSymbol *>(movie->symbolWithID(c.ID))->setIdentifier(c.identifier);
        Bytes written = movie->dataRepresentationForTimeline(0);
        WrittenFile file = readWritten(written);
        EXPECT_EQ(file.codes(), c.codes) << c.ID;
        // The tag to inspect is the first 56: at index 1 when the shape was named, otherwise at
        // index 2, after the sprite.
        EXPECT_EQ(toHex(file.records[c.codes[1] == 56 ? 1 : 2].body), c.exportBody);
        auto reread = loadMovie(written);
        EXPECT_EQ(dynamic_cast<SWFSymbol *>(reread->symbolWithID(c.ID))->identifier(), c.identifier);
    }
}

// Event flags take 32 bits from version 6 and 16 bits before. Key press is 0x00020000, which does
// not fit in 16 bits, so writing version 5 drops that event and clears its bit from the combined
// flags: 01 00 02 00 becomes 01 00. Going from 5 to 6 only widens the fields.
TEST(Writer, ClipActionFlagsFollowTheWrittenVersion) {
    // Events load and key press (with key code A), each with one End action, in both flag widths.
    const char *wide = "00 00 01 00 02 00 01 00 00 00 01 00 00 00 00 00 00 02 00 02 00 00 00 41 00 00 00 00 00";
    const char *narrow = "00 00 01 00 01 00 01 00 00 00 00 00 00";
    const struct {
        int from, to;
        const char *actions, *written;
    } cases[] = {
        {6, 5, wide, narrow},
        {5, 6, "00 00 01 00 01 00 01 00 00 00 00 00 00", "00 00 01 00 00 00 01 00 00 00 01 00 00 00 00 00 00 00 00"},
        {6, 7, wide, wide},
    };
    for (const auto &c : cases) {
        // Flags 86 announce clip actions, a matrix and a character; then come depth 1, character 5
        // and an identity matrix, and the actions end the body.
        TestRecord placement = {26, concat({fromHex("86 01 00 05 00 00"), fromHex(c.actions)})};
        auto movie = loadMovie({sprite(5, 1, {kShowFrame}), placement, kShowFrame, kEnd}, c.from);
        movie->setVersion(c.to);
        auto reread = loadMovie(movie->dataRepresentationForTimeline(0));
        ASSERT_EQ(reread->version(), c.to);
        // Index 0 is the sprite definition, so the placement is the second tag.
        auto *written = dynamic_cast<PlaceObject *>(reread->tags()[1].get());
        ASSERT_NE(written, nullptr);
        ASSERT_NE(written->clipActions(), nullptr);
        EXPECT_EQ(toHex(written->clipActions()->dataRepresentation()), toHex(fromHex(c.written)))
            << c.from << " to " << c.to;
    }
}

// Of everything loaded, only the background colour is left out. Init actions, text settings and
// the frame label stay among the timeline's own tags, in file order.
TEST(Writer, TheMoviesSpriteTagsAddInitActionsAndTextSettings) {
    auto movie = loadMovie({{9, fromHex("ff ff ff")},
                            place(1, 3),
                            {59, fromHex("03 00 00")},
                            {74, fromHex("03 00 00 00 00 00 00 00 00 00 00 00")},
                            {43, fromHex("61 00")},
                            kShowFrame,
                            kEnd});
    std::vector<int> codes;
    for (const auto &tag : movie->spriteTags())
        codes.push_back(tag->type());
    EXPECT_EQ(codes, (std::vector<int>{26, 59, 74, 43, 1, 0}));
}

// A sprite's movie holds the definitions it places, character ID 0 included.
TEST(Writer, SpriteExportCarriesDefinitionZero) {
    // Here shape 0 is defined, so placing character 0 means that shape and not the movie. Bitmap 2
    // is undefined, which leaves the shape as the single entry.
    auto movie = loadMovie({shapeWithBitmapFill(0, 2), sprite(10, 1, {place(1, 0), kShowFrame}), kShowFrame, kEnd});
    SWFTimeline::Tags list;
    movie->addObjectsOfTimeline(*dynamic_cast<SWFTimeline *>(movie->symbolWithID(10)), list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].get(), movie->definitionWithID(0));
}

// The placement moves the centre of the bounds to the centre of the 550 by 400 stage. For bounds
// at 10, 20 of size 100 by 50 the move is 275 - 60 = 215 and 200 - 45 = 155 pixels, stored as 4300
// and 3100 twips in 14-bit fields. Bounds that fill the stage need no move, so the matrix is one
// zero byte.
TEST(Writer, ShapePreviewCentresTheShapeOnTheStage) {
    const struct {
        Rect bounds;
        const char *placement;
    } cases[] = {
        {Rect(10, 20, 100, 50), "8a 06 06 01 00 01 00 1c 86 61 83 80"},
        {Rect(0, 0, 550, 400), "86 06 06 01 00 01 00 00"},
    };
    for (const auto &c : cases) {
        SWFMutableData body;
        body.writeUI16(1);
        body.writeRect(c.bounds);
        // No fill styles, no line styles, zero index widths and the end record: an empty outline,
        // so only the bounds matter.
        body.appendBytes(fromHex("00 00 00 00"));
        SWFData data(body.data());
        DefineShape shape(2, 6, data);
        SWFMutableData shapeRecord;
        shape.appendToData(shapeRecord);
        Bytes file = SWFMovie(-1, -1).dataRepresentationForShape(shape);
        Bytes expectedBody = concat({fromHex("78 00 05 5f 00 00 0f a0 00 00 0c 01 00 43 02 ff ff ff"),
                                     shapeRecord.data(), fromHex(c.placement), fromHex("40 00 00 00")});
        SWFMutableData header;
        header.appendBytes(fromHex("46 57 53 06"));
        // The length field counts the whole file, so the 8 header bytes are added to the body.
        header.writeUI32(static_cast<uint32_t>(expectedBody.size() + 8));
        EXPECT_EQ(toHex(file), toHex(concat({header.data(), expectedBody})));
    }
}

} // namespace
