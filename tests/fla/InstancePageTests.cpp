/*
 * Loads small movies from records built in memory, has the FLA writer append the records of placed
 * sprites, buttons, symbols, videos and bitmaps, and compares slices of the bytes at computed
 * offsets. fillLibraries has to run before a record whose library number is checked, since that
 * number is a position in the writer's list. The offsets depend on the format version, so
 * instancePart and the sums built on it must change together with the record layout. Pivots are
 * read back in twips, 20 to the pixel.
 */
#include "fla/PageFixtures.h"
#include "model/ImportAssets.h"
#include "model/buttons/DefineButton.h"
#include "model/filters/Filter.h"
#include "model/filters/FilterList.h"
#include "model/shapes/DefineShape.h"

#include <gtest/gtest.h>

namespace {

// The round trip through bytes gives expected text the same formatting as slice, so the two can be
// compared as strings.
std::string hex(std::string_view text) {
    return toHex(fromHex(text));
}

// The end is clamped to the data, so a length of 100 means up to the end of a shorter record, and
// surplus trailing bytes fail the comparison. The start must not lie past the end.
std::string slice(const Bytes &data, size_t from, size_t length) {
    return toHex(Bytes(data.begin() + static_cast<std::ptrdiff_t>(from),
                       data.begin() + static_cast<std::ptrdiff_t>(std::min(data.size(), from + length))));
}

// Reads low byte first and needs four bytes from the offset on. The top byte is widened to
// unsigned because shifting 0x80 or more by 24 does not fit an int.
int32_t i32At(const Bytes &data, size_t at) {
    return static_cast<int32_t>(data[at] | data[at + 1] << 8 | data[at + 2] << 16 |
                                static_cast<uint32_t>(data[at + 3]) << 24);
}

// Shape 1, 21 by 10 pixels, inside sprite 2, which the main timeline places; buttons 3 without actions and 4
// with one action.
struct InstanceMovie {
    std::unique_ptr<SWFMovie> movie = loadMovie({shapeRecord(1),
                                                 {39, spriteBody(2, 1, {placeRecord(1, 1), kShowFrame, kEnd})},
                                                 {7, fromHex("03 00 00")},
                                                 {7, fromHex("04 00 00 07 00")}, // stop()
                                                 placeRecord(1, 2),
                                                 kShowFrame,
                                                 kEnd});
    // Refers into the movie, which is declared first so that it is loaded before this reference is
    // bound.
    PlaceObject &place = *placements(*movie)[0];
    InstanceMovie() {
        static_cast<DefineShape *>(movie->symbolWithID(1))->setBounds(Rect(0, 0, 21, 10));
        // What the stage stored is not the content.
        static_cast<SWFSymbol *>(movie->symbolWithID(2))->setBounds(Rect(0, 0, 300, 300));
    }
};

// Where the instance part of a sprite, button or symbol record starts.
size_t instancePart(int version) {
    // Gives 37 for versions 6 and 7 and 39 for version 8. The 8 bytes are the two pivot
    // coordinates; 24 is the length of a matrix.
    return 4 + 8 + (version == 8 ? 2 : 0) + 1 + 24;
}

TEST(Instances, PivotsFromContentAndColourTransforms) {
    InstanceMovie m;
    m.place.setTransform(AffineTransform(1, 0, 0, 1, 10.25f, 0));
    m.place.setColorTransform(SWFColorTransform({0.5f, 0.5f, 0.5f, 0.5f, 10, 10, 10, 10}));
    FLA fla(6);
    fillLibraries(fla, *m.movie);
    Bytes sprite;
    fla.appendCPicSprite(m.movie->symbolWithID(2), m.place, sprite);
    EXPECT_EQ(slice(sprite, 0, 4), hex("01 00 00 00"));
    // Half of the 21-pixel width plus the 10.25 offset is 20.75 pixels, or 415 twips; half of the
    // height of 10 gives 100.
    EXPECT_EQ(i32At(sprite, 4), 415);
    EXPECT_EQ(i32At(sprite, 8), 100);
    EXPECT_EQ(sprite[12], 10);
    const size_t part = instancePart(6);
    // After five leading bytes each of the four channels has a 16-bit multiplier in 256ths and a
    // 16-bit addend: 0.5 is 80 00 and 10 is 0A 00. Eight mode bytes follow.
    EXPECT_EQ(slice(sprite, part, 5 + 16 + 8),
              hex("00 00 02 00 01 80 00 0A 00 80 00 0A 00 80 00 0A 00 80 00 0A 00 03 00 64 00 00 00 00 FF"));
    EXPECT_EQ(slice(sprite, part + 29, 3),
              hex("00") + " " +
                  slice(Bytes{static_cast<uint8_t>(fla.symbolNumber(m.movie->symbolWithID(2))), 0}, 0, 2));

    // A graphic symbol's pivot is truncated to whole pixels first.
    auto symbol = GraphicSymbol::graphicSymbolWithSymbol(m.movie->library().at(1));
    Bytes graphic;
    fla.appendCPicSymbol(*symbol, m.place, graphic);
    // 20.75 pixels is cut to 20, giving 400 where the sprite has 415.
    EXPECT_EQ(i32At(graphic, 4), 400);
    EXPECT_EQ(i32At(graphic, 8), 100);

    // Without a colour transform: the neutral values and the plain mode block.
    m.place.setColorTransform(std::nullopt);
    Bytes neutral;
    fla.appendCPicSprite(m.movie->symbolWithID(2), m.place, neutral);
    EXPECT_EQ(slice(neutral, part + 5, 24),
              hex("00 01 00 00 00 01 00 00 00 01 00 00 00 01 00 00 00 00 00 00 FF FF FF FF"));
}

TEST(Instances, ButtonScriptsPerVersion) {
    InstanceMovie m;
    struct Case {
        int version;
        int button;
        std::string tail;
    } cases[] = {
        // Z 2 and no script string after the 11 zero bytes; the version-1 placement has no name.
        {6, 3, "00 00 08 01 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        {7, 3, "00 00 0B 04 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00 FF FE FF 00 00 FF FE FF 00 00 00 00 00"},
        // A script makes Z 1 and is written in Mac OS Roman in version 6.
        {6, 4,
         "00 00 08 01 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00 1C 6F 6E 20 28 72 65 6C 65 61 73 65 29 20 7B 0A 20 "
         "20 20 73 74 6F 70 28 29 3B 0A 7D 0A 00 00 00 00 00 00"},
    };
    for (const auto &c : cases) {
        FLA fla(c.version);
        fillLibraries(fla, *m.movie);
        Bytes data;
        fla.appendCPicButton(*static_cast<DefineButton *>(m.movie->symbolWithID(c.button)), m.place, data);
        // Skips the colour part, the missing name (one byte in version 6, marker and zero count in
        // version 7) and the 2-byte library number, then 3 more bytes in version 7. That makes 69
        // and 75.
        const size_t after = instancePart(c.version) + 5 + 24 + (c.version == 6 ? 1 : 4) + 2 + (c.version >= 7 ? 3 : 0);
        EXPECT_EQ(slice(data, after, 100), hex(c.tail)) << c.version;
    }
}

TEST(Instances, FilterListsInVersion8) {
    InstanceMovie m;
    m.place.setPlaceFlagHasFilterList(true);
    m.place.setBlendMode(3);
    // A block starts with 1 and a 32-bit count when filters follow, otherwise with 0, and ends
    // with the blend mode, 3. Writing stops at the first unsupported type: {5, 1} loses the blur
    // as well, while {1, 5} keeps it with a count of 1.
    const size_t filters = instancePart(8) + 5 + 24 + 4 + 2 + 3 + 2;
    struct Case {
        std::vector<int> types;
        std::string block;
        bool warned;
    } cases[] = {
        {{}, "00 03", false},
        {{5, 1}, "00 03", true},
        {{1, 6},
         "01 02 00 00 00 01 03 04 01 01 00 00 00 FF FF FF FF 00 00 A0 40 00 00 80 3F 00 00 00 40 00 00 00 00 "
         "00 00 00 00 00 00 00 00 01 00 00 00 64 00 00 00 00 00 00 00 06 01 01 01 00 00 00 00 00 00 00 00 00 00 "
         "00 00 00 00 00 00 00 00 00 03",
         false},
        {{1, 5},
         "01 01 00 00 00 01 03 04 01 01 00 00 00 FF FF FF FF 00 00 A0 40 00 00 80 3F 00 00 00 40 00 00 00 00 "
         "00 00 00 00 00 00 00 00 01 00 00 00 64 00 00 00 00 00 00 00 03",
         true},
    };
    for (const auto &c : cases) {
        auto list = std::make_shared<FilterList>();
        for (int type : c.types) {
            std::unique_ptr<Filter> filter;
            if (type == 1) {
                auto blur = std::make_unique<BlurFilter>(1);
                blur->setBlurX(1);
                blur->setBlurY(2);
                blur->setPasses(1);
                filter = std::move(blur);
            } else if (type == 6) {
                filter = std::make_unique<ColorMatrixFilter>(6);
            } else {
                filter = std::make_unique<ConvolutionFilter>(5);
            }
            list->addFilter(std::move(filter));
        }
        m.place.setFilterList(list);
        // A new writer per case keeps warnings about an earlier list from counting for this one.
        FLA fla(8);
        fillLibraries(fla, *m.movie);
        Bytes data;
        fla.appendCPicSprite(m.movie->symbolWithID(2), m.place, data);
        EXPECT_EQ(slice(data, filters, fromHex(c.block).size()), hex(c.block)) << c.types.size();
        EXPECT_EQ(!fla.warnings().isEmpty(), c.warned);
    }
    // Before version 8 the list is left out, and said so.
    FLA fla(7);
    Bytes data;
    fla.appendCPicSprite(m.movie->symbolWithID(2), m.place, data);
    EXPECT_FALSE(fla.warnings().isEmpty());
}

TEST(Instances, VideosBitmapsAndImports) {
    InstanceMovie m;
    FLA fla(7);
    fillLibraries(fla, *m.movie);
    Bytes video;
    fla.appendCPicVideoStream(m.place, video);
    EXPECT_EQ(slice(video, 4 + 8 + 1 + 24, 100),
              hex("00 00 00 00 00 19 00 00 00 00 00 00 C0 12 00 00 00 FF FE FF 00 FF FE FF 00 01 00 00 00 01 00"));
    Bytes bitmap;
    fla.appendCPicBitmap(nullptr, std::nullopt, bitmap);
    EXPECT_EQ(slice(bitmap, 4 + 8 + 1 + 24, 100), hex("00 00 00")) << "a bitmap missing from the media";

    auto import = std::make_shared<ImportAssets>(57, 6);
    import->setID(7);
    m.movie->addSymbol(import);
    // The import is not in the library yet, so its number is 0. Asking before the push matters: a
    // writer that remembered this 0 would fail the last check, where the appended item's 1-based
    // number equals the list's size.
    EXPECT_EQ(fla.symbolNumber(import.get()), 0);
    fla.symLib().push_back(import);
    Bytes sprite;
    fla.appendCPicSprite(import.get(), m.place, sprite);
    const size_t part = instancePart(7);
    EXPECT_EQ(sprite[part + 2], 2);
    EXPECT_EQ(sprite[part + 5 + 24 + 4], fla.symLib().size()) << "the library's number after it grew";
}

// The content a pivot is taken from is the same whichever instances were written before: sprites nested past the
// depth that content is followed to, and sprites that place each other.
TEST(Instances, PivotsDoNotDependOnTheOrderOfWriting) {
    // Shape 1 inside sprites 2 to 71, each placing the one before; sprites 80 and 81 place each other and 80 the
    // shape; sprite 82 places 81 and the deepest sprite.
    std::vector<TestRecord> records = {shapeRecord(1)};
    for (int id = 2; id <= 71; id++)
        records.push_back({39, spriteBody(id, 1, {placeRecord(1, id - 1), kShowFrame, kEnd})});
    // 80 and 81 contain each other, so following the content must end on a cycle and still find
    // the shape through 80.
    records.push_back({39, spriteBody(80, 1, {placeRecord(1, 81), placeRecord(2, 1), kShowFrame, kEnd})});
    records.push_back({39, spriteBody(81, 1, {placeRecord(1, 80), kShowFrame, kEnd})});
    records.push_back({39, spriteBody(82, 1, {placeRecord(1, 81), placeRecord(2, 71), kShowFrame, kEnd})});
    records.insert(records.end(), {kShowFrame, kEnd});
    auto movie = loadMovie(records);
    static_cast<DefineShape *>(movie->symbolWithID(1))->setBounds(Rect(0, 0, 21, 10));
    std::vector<int> ids;
    for (int id = 2; id <= 71; id++)
        ids.push_back(id);
    ids.insert(ids.end(), {80, 81, 82});
    PlaceObject place(26, 6);
    auto pivot = [&](FLA &fla, int id) {
        Bytes data;
        fla.appendCPicSprite(movie->symbolWithID(id), place, data);
        return i32At(data, 4);
    };
    // The baseline for each sprite comes from a writer that has measured nothing else. 210 is half
    // of 21 pixels in twips.
    std::map<int, int> alone;
    for (int id : ids) {
        FLA fla(8);
        fla.setMovie(movie.get());
        alone[id] = pivot(fla, id);
    }
    EXPECT_EQ(alone[2], 210);
    EXPECT_EQ(alone[71], 0) << "the shape lies past the nesting followed";
    EXPECT_EQ(alone[82], 210);
    // One writer now serves all the sprites, so whatever it remembers carries over. A result cut
    // short by the nesting limit must not be reused: sprite 2 has to give 210 even after sprite 71
    // gave 0.
    for (bool upwards : {true, false}) {
        FLA fla(8);
        fla.setMovie(movie.get());
        std::vector<int> order = ids;
        if (!upwards)
            std::reverse(order.begin(), order.end());
        for (int id : order)
            EXPECT_EQ(pivot(fla, id), alone[id]) << "sprite " << id << (upwards ? ", inner first" : ", outer first");
    }
}

} // namespace
