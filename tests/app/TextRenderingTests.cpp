/*
 * Checks where the glyphs of static texts and edit fields land on the stage, and what such texts
 * cover when they act as masks. The position tests build a movie from font and text records, draw
 * one pass into a recording canvas through glyphBoxes and compare the filled boxes. Texts always
 * have ID 2 and the working font ID 1, since the helper places character 2. Measures in the
 * records are twips, 20 to a pixel, while the expected boxes are pixels.
 */
#include "StageFixture.h"
#include "app/stage/RecordingCanvas.h"
#include "app/stage/StageRenderer.h"
#include "model/timeline/PlaceObject.h"
#include "model/timeline/ZezazFrame.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace stagefixture;

namespace {

// The glyph fills of one pass over a movie whose frame places character 2.
std::vector<Rect> glyphBoxes(const std::vector<Bytes> &definitions) {
    // A copy, because the placement and the frame end are appended to it.
    std::vector<Bytes> records = definitions;
    records.push_back(placeObject2(1, 2));
    records.push_back(showFrame());
    auto m = movie(records);
    EXPECT_TRUE(m);
    // The helper returns a value, so it cannot use ASSERT; it records the failure and leaves
    // before touching the missing movie.
    if (!m)
        return {};
    StageRenderer renderer;
    renderer.setMovie(m.get());
    renderer.setDrawBackground(false);
    renderer.setDisplayBoundingBox([] { return false; });
    renderer.setScale(AffineTransform());
    renderer.setDisplayListAt(*m, 0);
    RecordingCanvas canvas;
    renderer.drawRect(canvas, Rect(0, 0, 550, 400), Color{});
    std::vector<Rect> boxes;
    // Each operation must be finite, but fills alone count as glyphs. Rounding to whole pixels
    // keeps float noise from the glyph scaling out of the comparison.
    for (const auto &op : canvas.operations()) {
        Rect b = op.path.bounds();
        for (float v : {b.origin.x, b.origin.y, b.size.width, b.size.height})
            EXPECT_TRUE(std::isfinite(v));
        if (op.kind == RecordingCanvas::Kind::Fill)
            boxes.push_back(Rect(std::round(b.origin.x), std::round(b.origin.y), std::round(b.size.width),
                                 std::round(b.size.height)));
    }
    return boxes;
}

TEST(TextRenderingTest, StaticTextPens) {
    struct Case {
        const char *name;
        std::vector<Bytes> definitions;
        std::vector<Rect> expected;
    };
    // A height of 240 twips makes the glyph square 12 pixels. With the pen at y 200, which is 10
    // pixels, the square reaches from -2 down to that baseline.
    Bytes font = font2(48, 1, {65}, 1024, 1024);
    // An advance of 200 twips moves the pen 10 pixels, and a record without font and position goes
    // on from the last pen with the last font and height. The advance counts even when no glyph is
    // drawn, so text after a zero height or an unknown index starts at 10. Tag 75 has units 20
    // times finer, so 20480 there equals 1024 in tag 48.
    Case cases[] = {
        {"two records",
         {font,
          staticText(2, Rect(0, 0, 100, 20), {{1, 240, 0, 200, {{0, 200}, {0, 200}}}, {{}, 0, {}, {}, {{0, 200}}}})},
         {Rect(0, -2, 12, 12), Rect(10, -2, 12, 12), Rect(20, -2, 12, 12)}},
        {"tag 75",
         {font2(75, 1, {65}, 20480, 20480), staticText(2, Rect(0, 0, 100, 20), {{1, 240, 0, 200, {{0, 200}}}})},
         {Rect(0, -2, 12, 12)}},
        {"height 0 moves the pen only",
         {font, staticText(2, Rect(0, 0, 100, 20), {{1, 0, 0, 200, {{0, 200}}}, {1, 240, {}, {}, {{0, 200}}}})},
         {Rect(10, -2, 12, 12)}},
        {"glyph index past the table",
         {font, staticText(2, Rect(0, 0, 100, 20), {{1, 240, 0, 200, {{9, 200}, {0, 200}}}})},
         {Rect(10, -2, 12, 12)}},
        {"font that names nothing", {staticText(2, Rect(0, 0, 100, 20), {{4, 240, 0, 200, {{0, 200}}}})}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(glyphBoxes(c.definitions), c.expected) << c.name;
}

TEST(TextRenderingTest, EditFieldLines) {
    struct Case {
        const char *name;
        std::vector<int> codes;
        Field field;
        std::vector<Rect> expected;
    };
    // In the first case the 3 is 40 + 20 twips and the 14 is a line of 12 pixels plus 40 twips. In
    // a field 40 wide, three glyphs take 36 pixels and the fourth would end at 48, so it wraps or
    // is dropped. The leading space leaves its square and the B on the same spot, which shows that
    // the pen did not move.
    Case cases[] = {
        {"A, line feed, B",
         {65, 66},
         {Rect(0, 0, 200, 100), 1, 240, "A\nB", false, false, 40, 20, 40},
         {Rect(3, 0, 12, 12), Rect(0, 14, 12, 12)}},
        {"wrap",
         {65},
         {Rect(0, 0, 40, 100), 1, 240, "AAAA", true, true, 0, 0, 0},
         {Rect(0, 0, 12, 12), Rect(12, 0, 12, 12), Rect(24, 0, 12, 12), Rect(0, 12, 12, 12)}},
        {"no wrap drops what does not fit",
         {65},
         {Rect(0, 0, 40, 100), 1, 240, "AAAA", false, false, 0, 0, 0},
         {Rect(0, 0, 12, 12), Rect(12, 0, 12, 12), Rect(24, 0, 12, 12)}},
        {"leading space takes no width (this font draws a square for it)",
         {65, 66, 32},
         {Rect(0, 0, 200, 100), 1, 240, "A\n B", false, false, 0, 0, 0},
         {Rect(0, 0, 12, 12), Rect(0, 12, 12, 12), Rect(0, 12, 12, 12)}},
        {"height 0 draws no text", {65}, {Rect(0, 0, 200, 100), 1, 0, "A", false, false, 0, 0, 0}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(glyphBoxes({font2(48, 1, c.codes, 1024, 1024), editText(2, c.field)}), c.expected) << c.name;
}

TEST(TextRenderingTest, MaskingTextsClipTheDepthsBelowTheirClipDepth) {
    Bytes font = font2(48, 1, {65}, 1024, 1024);
    for (bool field : {false, true}) {
        Bytes text = field ? editText(2, {Rect(0, 0, 40, 20), 1, 240, "A", false, false, 0, 0, 0})
                           : staticText(2, Rect(0, 0, 40, 20), {{1, 240, 0, 200, {{0, 200}}}});
        // The text at depth 1 masks up to depth 3, so the square at depth 2 is what it clips.
        auto m =
            movie({font, text, square(3, 0, 0), placeObject2(1, 2, {}, {}, {}, 3), placeObject2(2, 3), showFrame()});
        ASSERT_TRUE(m);
        StageRenderer renderer;
        renderer.setMovie(m.get());
        renderer.setDrawBackground(false);
        renderer.setScale(AffineTransform());
        renderer.setDisplayListAt(*m, 0);
        RecordingCanvas canvas;
        renderer.drawRect(canvas, Rect(0, 0, 550, 400), Color{});
        ASSERT_EQ(canvas.operations().size(), 1u) << "only the masked square paints";
        ASSERT_EQ(canvas.operations()[0].clips.size(), 1u);
        Rect clip = canvas.operations()[0].clips[0].bounds();
        // The first entry of the display list is the text's placement. Its bounds are the declared
        // 40 x 20 rectangle for a static text, even though the clip is the smaller glyph box.
        auto place = std::dynamic_pointer_cast<PlaceObject>(renderer.currentDisplayList()[0]->object());
        if (field) {
            EXPECT_EQ(clip, Rect(0, 0, 40, 20)) << "a field masks with its rectangle";
            EXPECT_EQ(place->bounds(), Rect()) << "an unselected masking field keeps its bounds";
        } else {
            EXPECT_EQ(clip, Rect(0, -2, 12, 12)) << "a static text masks with its glyphs";
            EXPECT_EQ(place->bounds(), Rect(0, 0, 40, 20));
        }
    }
}

} // namespace
