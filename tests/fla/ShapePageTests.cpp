/*
 * Runs the FLA writer on shapes and checks the result at two levels. The lower tests call
 * appendShapeRecords directly and compare its bytes with hex text or fixed offsets. The upper ones
 * build a small movie, send it through moviePage and look at the objects read back, whose points
 * are absolute twips. Both levels repeat over writer versions, since version 8 has a longer head
 * and its own gradient rules. Tests that change a placement or a record do so through objects the
 * movie already holds, so the order of those changes matters.
 */
#include "fla/PageFixtures.h"
#include "model/bitmaps/SWFImage.h"
#include "model/shapes/DefineShape.h"
#include "model/timeline/RemoveObject.h"

#include <gtest/gtest.h>

namespace {

// Passes the expected text through the same conversion as the actual bytes, so spacing and letter
// case in a case table cannot cause a mismatch.
std::string hex(std::string_view text) {
    return toHex(fromHex(text));
}

// An absent argument leaves its state flag off, so the selection carries on from earlier records.
// That differs from passing 0, which sets the flag and selects no style. The move is a pair of
// twips in the record's own coordinates.
std::shared_ptr<StyleChangeRecord> styleChange(std::optional<std::pair<int, int>> move, std::optional<int> fill0,
                                               std::optional<int> fill1 = {}, std::optional<int> line = {}) {
    auto record = std::make_shared<StyleChangeRecord>();
    if (move) {
        record->setStateMoveTo(true);
        record->setMoveDeltaX(move->first);
        record->setMoveDeltaY(move->second);
    }
    if (fill0) {
        record->setStateFillStyle0(true);
        record->setFillStyle0(*fill0);
    }
    if (fill1) {
        record->setStateFillStyle1(true);
        record->setFillStyle1(*fill1);
    }
    if (line) {
        record->setStateLineStyle(true);
        record->setLineStyle(*line);
    }
    return record;
}

std::shared_ptr<FillStyle> solid(float red) {
    return std::make_shared<FillStyle>(0x00, Color{red, 0, 0, 1});
}

// The edge chunks of a body without styles: what lies between the fixed head and the closing bytes.
std::string chunks(const ShapeRecordList &records, const PlaceObject *place = nullptr, SWFMovie *movie = nullptr) {
    FLA fla(6);
    fla.setMovie(movie);
    Bytes data;
    fla.appendShapeRecords(records, nullptr, nullptr, place, data);
    // These 42 bytes plus the 5 closing ones are the whole 47-byte empty body of version 6. The
    // sum holds for that version alone, as version 8 has two more bytes near the start, which is
    // why the writer above is fixed at 6.
    constexpr size_t head = 8 + 1 + 24 + 1 + 4 + 2 + 2;
    return toHex(Bytes(data.begin() + head, data.end() - 5));
}

TEST(ShapeBodies, EmptyBodyPerVersion) {
    // Both bodies carry an identity matrix, whose 1.0 is the little-endian 16.16 value 00 00 01
    // 00. The version 8 body has two extra bytes before its 03, where version 6 has 02, so it is
    // 49 bytes long instead of 47.
    const std::pair<int, std::string> cases[] = {
        {6, "00 00 00 80 00 00 00 80 02 00 00 01 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 00 00 "
            "05 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        {8, "00 00 00 80 00 00 00 80 00 00 03 00 00 01 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 "
            "00 00 05 00 00 00 00 00 00 00 00 00 00 00 00 00"},
    };
    for (const auto &[version, text] : cases) {
        FLA fla(version);
        Bytes data;
        fla.appendShapeRecords({}, nullptr, nullptr, nullptr, data);
        EXPECT_EQ(toHex(data), hex(text)) << version;
    }
}

TEST(ShapeBodies, EdgeChunks) {
    auto movie = loadMovie({shapeRecord(1), placeRecord(1, 1), kShowFrame, kEnd});
    const PlaceObject *place = placements(*movie)[0];
    // The first three cases sit at size limits. A short delta is stored as twips times 256 in 16
    // bits, so 1 is 00 01 and -2 is 00 FE; 128 times 256 no longer fits. A medium one is twips
    // times 2, so 128 is 00 01, and 16384 times 2 no longer fits. A long one is twips times 256 in
    // 32 bits: 16384 is 00 00 40 00. The curve ends at (20, 5), the control (10, 0) plus the
    // anchor delta (10, 5).
    struct Case {
        std::string what;
        ShapeRecordList records;
        // Says whether the placement is passed on, from which the writer learns that the
        // definition has one-byte indexes. With two bytes, fill 5 becomes 05 80, its high bit set,
        // while 300 is plain 2C 01. In the last case the pen is at (10, 0), so the move to (10,
        // 20) is written as (0, 20), 00 00 00 14.
        bool oneByteStyles;
        std::string hex;
    } cases[] = {
        {"short", {std::make_shared<StraightEdgeRecord>(1, -2)}, false, "10 00 01 00 FE"},
        {"medium", {std::make_shared<StraightEdgeRecord>(128, 0)}, false, "30 00 01 00 00"},
        {"long", {std::make_shared<StraightEdgeRecord>(16384, 0)}, false, "20 00 00 40 00 00 00 00 00"},
        {"curve: control, then the end from the pen",
         {std::make_shared<CurvedEdgeRecord>(10, 0, 10, 5)},
         false,
         "14 00 0A 00 00 00 14 00 05"},
        {"style, move and edge in one chunk",
         {styleChange(std::pair{5, 5}, 1), std::make_shared<StraightEdgeRecord>(1, 1)},
         true,
         "D1 00 01 00 00 05 00 05 00 01 00 01"},
        {"two-byte indexes",
         {styleChange({}, 5, {}, 300), std::make_shared<StraightEdgeRecord>(1, 1)},
         false,
         "50 2C 01 05 80 00 00 00 01 00 01"},
        {"an index past a byte takes two even for a one-byte definition",
         {styleChange({}, 300), std::make_shared<StraightEdgeRecord>(1, 1)},
         true,
         "50 00 00 2C 01 00 00 00 01 00 01"},
        {"the second of two style changes is passed over",
         {styleChange({}, 1), styleChange(std::pair{9, 9}, 2), std::make_shared<StraightEdgeRecord>(1, 1)},
         true,
         "C0 00 01 00 10 00 01 00 01"},
        {"a move after the pen has moved is relative",
         {std::make_shared<StraightEdgeRecord>(10, 0), styleChange(std::pair{10, 20}, {}),
          std::make_shared<StraightEdgeRecord>(1, 0)},
         true,
         "10 00 0A 00 00 11 00 00 00 14 00 01 00 00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(chunks(c.records, c.oneByteStyles ? place : nullptr, movie.get()), hex(c.hex)) << c.what;
}

TEST(ShapeBodies, GradientStopsAndFocalPoints) {
    auto gradientFill = [](int type, int stops) {
        auto fill = std::make_shared<FillStyle>(type);
        auto gradient = std::make_unique<Gradient>();
        // The stop count and the record list are set separately and must agree; the records keep
        // their default values, as the test looks at counts and sizes.
        std::vector<GradientRecord> records(static_cast<size_t>(stops));
        gradient->setNumGradients(stops);
        gradient->setGradientRecords(records);
        fill->setGradient(std::move(gradient));
        return fill;
    };
    // Version 7 keeps 8 of 12 stops and warns, while version 8 keeps 12. Type 0x13 is written as
    // 0x12 even in version 8, again with a warning.
    struct Case {
        int version, type, stops;
        int writtenType, writtenStops;
        bool warned;
    } cases[] = {
        {7, 0x10, 12, 0x10, 8, true},
        {8, 0x10, 12, 0x10, 12, false},
        {6, 0x12, 3, 0x12, 3, false},
        {8, 0x13, 3, 0x12, 3, true},
    };
    for (const auto &c : cases) {
        FLA fla(c.version);
        const FillStyleList fills = {gradientFill(c.type, c.stops)};
        Bytes data;
        fla.appendShapeRecords({}, &fills, nullptr, nullptr, data);
        // Offset of the first fill: 40 bytes in, or 42 for version 8 with its two extra bytes.
        // Within the fill, the type follows 4 colour bytes and the stop count follows the 24-byte
        // matrix.
        const size_t fill = (c.version == 8 ? 10 : 8) + 1 + 24 + 1 + 4 + 2;
        EXPECT_EQ(data[fill + 4], c.writtenType);
        EXPECT_EQ(data[fill + 6 + 24], c.writtenStops);
        // Each stop takes 5 bytes and version 8 adds 8 more per gradient. For 12 stops cut to 8 in
        // version 7 the fill is 31 + 40 = 71 bytes, and the body 40 + 71 + 2 + 5 = 118.
        const size_t length = 4 + 2 + 24 + 1 + (c.version == 8 ? 8 : 0) + 5 * static_cast<size_t>(c.writtenStops);
        EXPECT_EQ(data.size(), fill + length + 2 + 5) << "the records follow the matrix";
        EXPECT_EQ(!fla.warnings().isEmpty(), c.warned);
    }
}

// A movie placing shape 1, whose styles and records the test gives.
struct ShapeMovie {
    std::unique_ptr<SWFMovie> movie = loadMovie({shapeRecord(1), placeRecord(1, 1), kShowFrame, kEnd});
    // Members are initialised in the order of declaration, so movie has to stay above the two
    // references, which point into it. The cast is unchecked and relies on symbol 1 being the
    // shape that shapeRecord makes.
    ZezazShape &shape = *static_cast<DefineShape *>(movie->symbolWithID(1))->shape();
    PlaceObject &place = *placements(*movie)[0];
};

TEST(ShapePlacements, StyleGroupsRebuildTheirPensInTwips) {
    ShapeMovie m;
    m.shape.addFillStyle(solid(1));
    m.shape.addShapeRecord(styleChange(std::pair{100, 100}, 1));
    m.shape.addShapeRecord(std::make_shared<StraightEdgeRecord>(200, 0));
    m.shape.addShapeRecord(std::make_shared<StraightEdgeRecord>(0, 200));
    // Opens a second style group without a move-to, so its start has to come from the pen: (100,
    // 100) plus (200, 0) plus (0, 200) gives (300, 300). Its fill index 1 counts in the record's
    // own style list. The record is kept in a variable because the end of the test changes it.
    auto opening = styleChange({}, {}, 1);
    opening->setStateNewStyles(true);
    opening->fillStyles().push_back(solid(0.5f));
    m.shape.addShapeRecord(opening);
    m.shape.addShapeRecord(std::make_shared<StraightEdgeRecord>(-200, 0));
    // Edges drawn with nothing selected are not written, and the next style change moves past them.
    m.shape.addShapeRecord(styleChange({}, 0, 0));
    // Takes the pen from (100, 300) to (100, 250) without a written edge. The next selection
    // therefore has to begin with a move to (100, 250), or its edge would start 50 twips too low.
    m.shape.addShapeRecord(std::make_shared<StraightEdgeRecord>(0, -50));
    m.shape.addShapeRecord(styleChange({}, {}, 1));
    m.shape.addShapeRecord(std::make_shared<StraightEdgeRecord>(0, -50));

    using Points = std::vector<std::pair<int64_t, int64_t>>;
    for (int version : {6, 8}) {
        const Page page = moviePage(*m.movie, version).page;
        ASSERT_EQ(page.layers.size(), 1u);
        const auto &objects = page.layers[0].frames[0].objects;
        ASSERT_EQ(objects.size(), 2u);
        EXPECT_EQ(objects[0].shape->moves, (Points{{100, 100}}));
        EXPECT_EQ(objects[0].shape->ends, (Points{{300, 100}, {300, 300}}));
        EXPECT_EQ(objects[1].shape->moves, (Points{{300, 300}, {100, 250}}));
        EXPECT_EQ(objects[1].shape->ends, (Points{{100, 300}, {100, 200}}));
        EXPECT_EQ(objects[1].shape->fills, 1);
    }

    // A new-styles index writes that group alone; one past the groups writes them all.
    const auto frame = m.movie->sortedLayers()[0]->frames()[0];
    // The shape has two groups. Index 2 selects the second, and 3 lies beyond the last, so both
    // are written. Either way back() is the second group, whose start still depends on the edges
    // of the first, even when that one is left out.
    for (int index : {2, 3}) {
        FLA fla(7);
        fla.setTweenMark(frame.get(), {0, index});
        const Page page = moviePage(*m.movie, 7, &fla).page;
        const auto &objects = page.layers[0].frames[0].objects;
        ASSERT_EQ(objects.size(), index == 2 ? 1u : 2u);
        EXPECT_EQ(objects.back().shape->moves, (Points{{300, 300}, {100, 250}}));
    }

    // An opening record's own move-to wins over the pen.
    opening->setStateMoveTo(true);
    opening->setMoveDeltaX(50);
    opening->setMoveDeltaY(60);
    const Page moved = moviePage(*m.movie, 6).page;
    EXPECT_EQ(moved.layers[0].frames[0].objects.at(1).shape->moves, (Points{{50, 60}, {-150, 10}}));
}

TEST(ShapePlacements, ClippedBitmapGroupIsABitmapInstance) {
    ShapeMovie m;
    auto image = std::make_shared<SWFImage>(20, 6);
    image->setID(5);
    m.movie->addSymbol(image);
    // Type 0x41 is a clipped bitmap fill. Its id 5 has to name a symbol of the movie, so the image
    // is added first.
    auto bitmap = std::make_shared<FillStyle>(0x41);
    bitmap->setBitmapId(5);
    bitmap->setTransform(AffineTransform(2, 0, 0, 2, 1, 1));
    m.shape.addFillStyle(bitmap);
    m.shape.addShapeRecord(styleChange(std::pair{0, 0}, 1));
    m.shape.addShapeRecord(std::make_shared<StraightEdgeRecord>(20, 0));

    FLA fla(8);
    const WrittenPage written = moviePage(*m.movie, 8, &fla);
    const auto &objects = written.page.layers[0].frames[0].objects;
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0].className, "CPicShape");
    ASSERT_EQ(objects[0].children.size(), 1u);
    EXPECT_EQ(objects[0].children[0].className, "CPicBitmap");
    EXPECT_EQ(objects[0].children[0].number, fla.mediaNumber(image.get()));
    EXPECT_EQ(objects[0].shape->edges, 0) << "the group's edges are not written";

    // The fill's matrix applies before the placement's: scale 2 and a translation of (11, 1) pixels, then the
    // media number.
    m.place.setTransform(AffineTransform(1, 0, 0, 1, 10, 0));
    FLA inline_(8);
    inline_.setMovie(m.movie.get());
    // Puts the image into the library beforehand, as its first entry, so that its number is known
    // to be 1, the 01 inserted after the matrix below.
    inline_.medLib().push_back(image);
    Bytes data;
    // Writes the frame directly, because moviePage would turn this translated placement into a
    // graphic symbol and the combined matrix would not appear in one place.
    inline_.appendObjectOnFrame(*m.movie->sortedLayers()[0]->frames()[0], false, data);
    Bytes matrix;
    FLA::appendMatrix(AffineTransform(2, 0, 0, 2, 11, 1), matrix);
    matrix.insert(matrix.end(), {0x01, 0x00, 0x00});
    EXPECT_NE(std::search(data.begin(), data.end(), matrix.begin(), matrix.end()), data.end()) << toHex(data);
}

TEST(FrameDispatch, EmptyFramesAndWrapping) {
    ShapeMovie m;
    FLA fla(6);
    fla.setMovie(m.movie.get());
    Bytes close;
    // The bytes of a removal serve as the reference for an empty frame. This call must come first,
    // since the same writer then counts the placement of an undefined character: that one writes
    // equal bytes but raises maskCount to 1.
    fla.appendObjectOnFrame(ZezazFrame(0, RemoveObject::emptyRemoval()), false, close);
    EXPECT_EQ(fla.maskCount(), 0) << "a removal counts nothing";
    auto undefined = std::make_shared<PlaceObject>(26, 6);
    undefined->setCharacterID(99);
    Bytes data;
    fla.appendObjectOnFrame(ZezazFrame(0, undefined), false, data);
    EXPECT_EQ(data, close);
    EXPECT_EQ(fla.maskCount(), 1);

    // A translation is a transform: the shape goes to a graphic symbol; an identity placement stays inline.
    struct Case {
        std::optional<AffineTransform> transform;
        std::optional<SWFColorTransform> colorTransform;
        std::string written;
    } cases[] = {
        {AffineTransform(1, 0, 0, 1, 5, 0), std::nullopt, "CPicSymbol"},
        {AffineTransform(), SWFColorTransform(), "CPicShape"},
        {std::nullopt, SWFColorTransform({0.5f, 1, 1, 1, 0, 0, 0, 0}), "CPicSymbol"},
    };
    for (const auto &c : cases) {
        // The placement is shared by the cases, so both properties are set each time, absent
        // values included; otherwise one case would leak into the next.
        m.place.setTransform(c.transform);
        m.place.setColorTransform(c.colorTransform);
        FLA writer(7);
        const Page page = moviePage(*m.movie, 7, &writer).page;
        const auto &objects = page.layers[0].frames[0].objects;
        ASSERT_EQ(objects.size(), 1u);
        EXPECT_EQ(objects[0].className, c.written);
        if (c.written == "CPicSymbol") {
            // The object's number must lead to the graphic symbol made for shape 1, not just to
            // some symbol.
            EXPECT_EQ(objects[0].number, writer.symbolNumber(writer.graphicSymbolWithSymbol(m.movie->symbolWithID(1))));
        }
    }
}

} // namespace
