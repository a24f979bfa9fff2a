/*
 * Builds small movies with static text in hand-made fonts, exports them and checks the shapes that
 * the glyphs become on the page. textMovie loads the text, then the test adds a font made by
 * fontOf, and moviePage yields the page as read back. The expected path comes from placed, which
 * walks the same outline records with the pen's offset added. Runs give pen positions in twips but
 * paths are in glyph units, so the tests convert by 1024 * k / height.
 */
#include "fla/DocumentCheck.h"
#include "fla/PageFixtures.h"
#include "model/text/DefineFont.h"
#include "model/text/MissingFontSink.h"
#include "model/text/StaticTextBody.h"
#include "support/FakePreferences.h"

#include <gtest/gtest.h>

namespace {

using Path = std::vector<std::string>;

std::shared_ptr<StyleChangeRecord> moveTo(int x, int y, std::optional<int> fill0 = {}) {
    auto record = std::make_shared<StyleChangeRecord>();
    record->setStateMoveTo(true);
    record->setMoveDeltaX(x);
    record->setMoveDeltaY(y);
    if (fill0) {
        record->setStateFillStyle0(true);
        record->setFillStyle0(*fill0);
    }
    return record;
}

std::shared_ptr<StraightEdgeRecord> line(int dx, int dy) {
    return std::make_shared<StraightEdgeRecord>(dx, dy);
}

// Glyph outlines in the em square, y down, k times finer than 1024 units. The letter o: its outer contour turns
// one way, its inner contour the other; whichever comes first selects the fill.
ShapeRecordList letterO(int k, bool innerFirst = false) {
    // With y down this contour runs right, down, left and up, clockwise on screen; the inner one
    // runs down, right, up and left, the other way round. Only the contour that comes first sets a
    // fill, and the second keeps it.
    const ShapeRecordList outer = {moveTo(100 * k, -700 * k, innerFirst ? std::nullopt : std::optional(1)),
                                   line(500 * k, 0), line(0, 700 * k), line(-500 * k, 0), line(0, -700 * k)};
    const ShapeRecordList inner = {moveTo(200 * k, -600 * k, innerFirst ? std::optional(1) : std::nullopt),
                                   line(0, 500 * k), line(300 * k, 0), line(0, -500 * k), line(-300 * k, 0)};
    ShapeRecordList glyph = innerFirst ? inner : outer;
    glyph.insert(glyph.end(), (innerFirst ? outer : inner).begin(), (innerFirst ? outer : inner).end());
    return glyph;
}

// At k = 1 it goes from (0, -500) to (400, -500), curves over the control point (400, -200) to (0,
// 0) and closes with a line up: three edges.
ShapeRecordList wedge(int k) {
    return {moveTo(0, -500 * k, 1), line(400 * k, 0), std::make_shared<CurvedEdgeRecord>(0, 300 * k, -400 * k, 200 * k),
            line(0, -500 * k)};
}

// A font of the given tag code built from outlines. It has no code table: drawing needs none.
std::shared_ptr<DefineFont> fontOf(int id, int type, const std::vector<ShapeRecordList> &glyphs) {
    auto font = std::make_shared<DefineFont>(type, 6);
    font->setID(id);
    std::vector<std::shared_ptr<ZezazShape>> table;
    for (const auto &records : glyphs) {
        table.push_back(std::make_shared<ZezazShape>(false, false));
        table.back()->setShapeRecords(records);
    }
    font->setNumGlyphs(static_cast<int>(glyphs.size()));
    font->setGlyphShapeTable(table);
    return font;
}

// A glyph's outline as the page reader rebuilds it, its move-tos shifted by (dx, dy).
Path placed(const ShapeRecordList &glyph, int64_t dx, int64_t dy) {
    // Only move-tos take the offset, since edges are relative and follow along. Any style change
    // counts as a move-to here, so an outline must not hold one that only picks a fill.
    Path path;
    int64_t x = 0, y = 0;
    auto point = [](int64_t px, int64_t py) { return std::to_string(px) + " " + std::to_string(py); };
    for (const auto &record : glyph) {
        if (const auto *move = dynamic_cast<const StyleChangeRecord *>(record.get())) {
            x = move->moveDeltaX() + dx, y = move->moveDeltaY() + dy;
            path.push_back("M " + point(x, y));
        } else if (const auto *straight = dynamic_cast<const StraightEdgeRecord *>(record.get())) {
            x += straight->deltaX(), y += straight->deltaY();
            path.push_back("L " + point(x, y));
        } else if (const auto *curved = dynamic_cast<const CurvedEdgeRecord *>(record.get())) {
            // The anchor is relative to the control point, not to the curve's start. In wedge(1)
            // unshifted, the curve from (400, -500) gives Q 400 -200 0 0.
            const int64_t cx = x + curved->controlDeltaX(), cy = y + curved->controlDeltaY();
            x = cx + curved->anchorDeltaX(), y = cy + curved->anchorDeltaY();
            path.push_back("Q " + point(cx, cy) + " " + point(x, y));
        }
    }
    return path;
}

template <typename T> std::vector<T> operator+(std::vector<T> a, const std::vector<T> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Text 2 placed untransformed; fonts are added by the test.
std::unique_ptr<SWFMovie> textMovie(const std::vector<StaticTextRun> &runs, const AffineTransform &matrix = {},
                                    std::vector<TestRecord> before = {}) {
    // The font is not in the movie yet when it loads; the text names it by ID and finds it at
    // export, so addSymbol has to come before moviePage.
    before.insert(before.end(), {{11, staticTextBody(2, Rect(), matrix, runs)}, placeRecord(1, 2), kShowFrame, kEnd});
    return loadMovie(before);
}

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};

TEST(TextShapes, GlyphOutlinesAtThePenInEitherFontKind) {
    // Height 512 twips: 2 glyph units a twip, or 40 in the finer kind, and a matrix that scales back.
    const std::vector<StaticTextRun> runs = {{1, 512, 100, 200, {{0, 300}, {1, 250}}, kRed},
                                             {{}, 0, {}, 700, {{1, 0}}}};
    // An em is 1024 units in tag 48 and 20 times that in tag 75. The advances stay in twips in
    // both, so the path grows by k and the matrix shrinks by it.
    for (const auto &[type, k] : {std::pair{48, 1}, std::pair{75, 20}}) {
        auto movie = textMovie(runs, AffineTransform(1, 0, 0, 1, 10, 5));
        movie->addSymbol(fontOf(1, type, {letterO(k), wedge(k)}));
        for (int version : {6, 7, 8}) {
            const Page page = moviePage(*movie, version).page;
            ASSERT_EQ(page.layers.size(), 1u);
            const auto &objects = page.layers[0].frames.at(0).objects;
            ASSERT_EQ(objects.size(), 2u) << "one shape per run";
            // The pen starts at (100, 200) twips and stands at x 400 after the first advance of
            // 300. Doubled, these are the shifts 200, 400 and 800. After the second advance of 250
            // it stands at 650, hence 1300 for the next run, whose own y of 700 gives 1400.
            EXPECT_EQ(objects[0].shape->path,
                      placed(letterO(k), 200 * k, 400 * k) + placed(wedge(k), 800 * k, 400 * k));
            EXPECT_EQ(objects[1].shape->path, placed(wedge(k), 1300 * k, 1400 * k))
                << "the pen moved by every advance; the y offset is the run's own";
            for (const PageObject &object : objects) {
                EXPECT_EQ(object.className, "CPicShape");
                EXPECT_EQ(object.shape->fillColors, (std::vector<std::array<int, 4>>{{255, 0, 0, 255}}));
                const auto &m = object.shape->matrix;
                // For k = 20 the scale is 0.025, which binary fractions cannot hold exactly, so
                // one step of a 16-bit fraction is allowed.
                EXPECT_NEAR(m[0], 0.5 / k, 1.0 / 65536) << type;
                EXPECT_NEAR(m[3], 0.5 / k, 1.0 / 65536) << type;
                EXPECT_EQ(m[1], 0);
                EXPECT_EQ(m[2], 0);
                // The 10 and 5 given to textMovie, times 20. The pen is in the path instead, so it
                // adds nothing here.
                EXPECT_EQ(m[4], 200) << "the text matrix's translation, in twips";
                EXPECT_EQ(m[5], 100);
            }
        }
    }
}

// The glyph's last contour decides the side of the fill, whatever side the glyph itself used: fill
// 0 after the counterclockwise inner contour, fill 1 after the clockwise outer one, fill 0 when
// the last contour does not turn.
TEST(TextShapes, FillSideFromTheLastContour) {
    const std::vector<StaticTextRun> runs = {{1, 1024, {}, {}, {{0, 0}}}};
    ShapeRecordList secondFill = letterO(1);
    secondFill[0] = moveTo(100, -700, 2);
    struct Case {
        std::string what;
        ShapeRecordList glyph;
        std::array<int, 3> selection; // line, fill 0, fill 1
        Path path;
    } cases[] = {
        {"inner contour last", letterO(1), {0, 1, 0}, placed(letterO(1), 0, 0)},
        {"outer contour last", letterO(1, true), {0, 0, 1}, placed(letterO(1, true), 0, 0)},
        // A move-to that ends the glyph is not copied, but as the last contour it turns neither way.
        {"trailing move-to",
         letterO(1, true) + ShapeRecordList{moveTo(5, 5)},
         {0, 1, 0},
         placed(letterO(1, true), 0, 0)},
        // The chunk writer would pass over a move-to right after another.
        {"a move-to with no edge after it gives way to the next",
         ShapeRecordList{moveTo(5, 5)} + letterO(1),
         {0, 1, 0},
         placed(letterO(1), 0, 0)},
        {"a fill past the run's one selects none", secondFill, {0, 0, 0}, placed(letterO(1), 0, 0)},
    };
    for (const auto &c : cases) {
        auto movie = textMovie(runs);
        movie->addSymbol(fontOf(1, 48, {c.glyph}));
        const Page page = moviePage(*movie, 8).page;
        const auto &objects = page.layers.at(0).frames.at(0).objects;
        ASSERT_EQ(objects.size(), 1u) << c.what;
        EXPECT_EQ(objects[0].shape->path, c.path) << c.what;
        ASSERT_EQ(objects[0].shape->styles.size(), 1u) << c.what << ": one flag for both contours";
        EXPECT_EQ(objects[0].shape->styles[0], c.selection) << c.what;
    }
}

TEST(TextShapes, RunsCountColoursAndLoseTheColourTransform) {
    auto movie =
        textMovie({{1, 512, {}, {}, {{0, 10}}, kRed}, {{}, 0, {}, {}, {{1, 10}}}, {{}, 0, {}, {}, {{0, 10}}, kBlue}});
    movie->addSymbol(fontOf(1, 48, {letterO(1), wedge(1)}));
    const ZezazFrame &frame = *movie->sortedLayers().at(0)->frames().at(0);
    // The object writer is called directly here so that its count and warnings can be read
    // afterwards. The count is 1 for the placement plus 2 for the second and third run.
    FLA fla(7);
    fla.setMovie(movie.get());
    Bytes data;
    fla.appendObjectOnFrame(frame, false, data);
    EXPECT_EQ(fla.maskCount(), 3) << "the placement, then every run after the first";
    EXPECT_TRUE(fla.warnings().isEmpty());

    using Colors = std::vector<std::array<int, 4>>;
    const Page page = moviePage(*movie, 7).page;
    const auto &objects = page.layers.at(0).frames.at(0).objects;
    ASSERT_EQ(objects.size(), 3u);
    const Colors expected[] = {{{255, 0, 0, 255}}, {{255, 0, 0, 255}}, {{0, 0, 255, 255}}};
    for (size_t i = 0; i < 3; i++)
        EXPECT_EQ(objects[i].shape->fillColors, expected[i]) << "run " << i;

    auto black = textMovie({{1, 512, {}, {}, {{0, 10}}}});
    black->addSymbol(fontOf(1, 48, {letterO(1)}));
    EXPECT_EQ(moviePage(*black, 6).page.layers.at(0).frames.at(0).objects.at(0).shape->fillColors,
              (Colors{{0, 0, 0, 255}}));

    // Converted inline, as where no graphic symbol was made for it, a colour transform cannot be kept.
    placements(*movie)[0]->setColorTransform(SWFColorTransform({0.5f, 1, 1, 1, 0, 0, 0, 0}));
    FLA inline_(7);
    inline_.setMovie(movie.get());
    Bytes converted;
    inline_.appendObjectOnFrame(frame, false, converted);
    EXPECT_EQ(inline_.warnings().warnings().size(), 1u);

    FakePreferences preferences({{"ConvertStaticTextToShape", false}});
    // Takes the colour transform away again, so that the missing shapes can only come from the
    // preference.
    placements(*movie)[0]->setColorTransform(std::nullopt);
    const Page unconverted = moviePage(*movie, 7).page;
    for (const PageObject &object : unconverted.layers.at(0).frames.at(0).objects)
        EXPECT_NE(object.className, "CPicShape");
}

// Answers one font for every import.
struct OneFontSink : MissingFontSink {
    std::shared_ptr<DefineFont> font;
    // Registers its own address, so the object must not be moved or copied while in use; the test
    // below builds it in place with emplace. The destructor unregisters it at the end of the case,
    // before a case without a substitute could reach a destroyed sink.
    explicit OneFontSink(std::shared_ptr<DefineFont> f) : font(std::move(f)) { setShared(this); }
    ~OneFontSink() override { setShared(nullptr); }
    void addMissingFont(const SWFMovie &, const ImportAssets &) override {}
    std::shared_ptr<DefineFont> defineFontWithID(const SWFMovie &, int) override { return font; }
};

TEST(TextShapes, RunsThatDrawNothingKeepOrMoveThePen) {
    // The first run starts at x 100 and advances 300; the second sets no x offset, so its move-to shows the pen.
    struct Case {
        std::string what;
        StaticTextRun first;
        bool substitute;
        size_t objects;
        // Where the second run starts, in twips. A run without a usable font does not advance the
        // pen, so 100 stays. A run with a font advances it by 300 to 400, even if its height is 0
        // or its glyph does not exist.
        int pen;
    } cases[] = {
        {"an undefined font", {9, 512, 100, {}, {{0, 300}}}, false, 1, 100},
        {"an import without a substitute", {3, 512, 100, {}, {{0, 300}}}, false, 1, 100},
        {"an import with a substitute", {3, 512, 100, {}, {{0, 300}}}, true, 2, 400},
        {"height 0", {1, 0, 100, {}, {{0, 300}}}, false, 1, 400},
        {"a glyph past the table", {1, 512, 100, {}, {{7, 300}}}, false, 1, 400},
    };
    for (const auto &c : cases) {
        auto movie = textMovie({c.first, {1, 512, {}, {}, {{1, 0}}}}, {}, {{importFont("lib.swf", 3, "Lib")}});
        auto font = fontOf(1, 48, {letterO(1), wedge(1)});
        movie->addSymbol(font);
        std::optional<OneFontSink> sink;
        if (c.substitute)
            sink.emplace(font);
        const Page page = moviePage(*movie, 6).page;
        const auto &objects = page.layers.at(0).frames.at(0).objects;
        ASSERT_EQ(objects.size(), c.objects) << c.what;
        // At two glyph units a twip, pen 400 shifts the wedge by 800. The last object is the
        // second run's, whether or not the first run drew one.
        EXPECT_EQ(objects.back().shape->path, placed(wedge(1), 2 * c.pen, 0)) << c.what;
    }
}

TEST(TextShapes, ATransformedTextIsDrawnInItsGraphicSymbol) {
    auto movie = textMovie({{1, 512, {}, {}, {{1, 0}}}});
    movie->addSymbol(fontOf(1, 48, {letterO(1), wedge(1)}));
    placements(*movie)[0]->setTransform(AffineTransform(1, 0, 0, 1, 5, 0));
    FLA fla(*movie, 7);
    fla.setClock([] { return int64_t{1234567890}; });
    const Bytes file = fla.dataRepresentation();
    const DocumentReading reading = readDocument(file, fla);
    ASSERT_EQ(reading.problem, "");
    const int number = fla.symbolNumber(fla.graphicSymbolWithSymbol(movie->symbolWithID(2)));
    ASSERT_GT(number, 0);
    const Bytes &stream = reading.streams.at("Symbol " + std::to_string(number));
    // The page starts at the stream's second byte, so the reader is given the rest after the
    // first.
    const Page page = PageReader(ByteView(stream.data() + 1, stream.size() - 1), 7).read();
    const auto &objects = page.layers.at(0).frames.at(0).objects;
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0].shape->path, placed(wedge(1), 0, 0));
    EXPECT_EQ(objects[0].shape->matrix[0], 0.5);
    // The placement's offset of 5 would show as 100 twips if it were applied here as well.
    EXPECT_EQ(objects[0].shape->matrix[4], 0) << "the translation stays with the symbol's instance";
}

TEST(TextShapes, APenPastThirtyTwoBitsSaturates) {
    // Advances adding up past 2^31 twips with glyphs that draw nothing, then one glyph drawn out there.
    std::vector<StaticTextRun> runs(300, StaticTextRun{{}, 0, {}, {}, std::vector(255, std::pair{7, 32767})});
    runs.front().fontID = 1;
    runs.front().height = 512;
    runs.push_back({{}, 0, {}, {}, {{1, 0}}});
    auto movie = textMovie(runs);
    movie->addSymbol(fontOf(1, 48, {letterO(1), wedge(1)}));
    const Page page = moviePage(*movie, 8).page;
    const auto &objects = page.layers.at(0).frames.at(0).objects;
    ASSERT_EQ(objects.size(), 1u);
    // Checks that the wedge keeps its two lines and its curve, not where they lie.
    EXPECT_EQ(objects[0].shape->edges, 3);
}

} // namespace
