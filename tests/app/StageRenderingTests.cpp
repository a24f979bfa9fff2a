/*
 * Checks gradient pictures, colour transforms and whole stage passes by comparing the pixels of
 * built images and the operations that a recording canvas collects. The stage tests build a small
 * movie from records, hand it to a Stage that owns movie, renderer and canvas, then draw and
 * inspect the result. Each draw also checks that path coordinates are finite and that canvas saves
 * are balanced. Selection, the first-frame switch and the entered levels persist between passes,
 * so the order of changes and draws within a test matters.
 */
#include "StageFixture.h"
#include "app/stage/FrameImage.h"
#include "app/stage/GradientImage.h"
#include "app/stage/RecordingCanvas.h"
#include "app/stage/StageRenderer.h"
#include "model/bitmaps/SWFImage.h"
#include "model/io/DataExtensions.h"
#include "model/shapes/DefineShape.h"
#include "model/timeline/PlaceObject.h"
#include "model/timeline/ZezazFrame.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace stagefixture;
using Op = RecordingCanvas::Operation;

namespace {

const Color red{1, 0, 0, 1};
const Color blue{0, 0, 1, 1};

// Copies the samples into ints, as many as the image has per pixel, so a comparison with a list of
// three or four numbers also checks whether the image carries alpha.
std::vector<int> pixel(const BitmapImageRep &image, int x, int y) {
    const uint8_t *p = image.pixelAt(x, y);
    return std::vector<int>(p, p + image.samplesPerPixel());
}

TEST(GradientImageTest, PixelsOfTheBuilders) {
    using GradientImage::Stop;
    struct Case {
        const char *name;
        // Empty when a builder refuses its input, so the loop asserts it before it reads a pixel.
        std::optional<BitmapImageRep> image;
        int x, y;
        std::vector<int> expected;
    };
    std::vector<Stop> redToBlue{{red, 0}, {blue, 255}};
    // The first stop sits at 64 of 255, about 0.251 of the way, so column 25 of 100 lies just
    // before it and still shows plain red.
    std::vector<Stop> late{{red, 64}, {blue, 255}};
    std::vector<Stop> one{{Color{0, 1, 0, 1}, 128}};
    // Half alpha is 127.5, cut to 127, and full red multiplied by it comes to the same 127.
    std::vector<Stop> half{{Color{1, 0, 0, 0.5f}, 0}, {Color{0, 0, 1, 0.5f}, 255}};
    // The first number is the side of the gradient, the second that of the picture. With 100 in
    // 140, columns 5 and 139 fall outside the gradient and take the nearest stop's colour. With
    // 100 in 160, the point 150, 80 lies 70 from the centre, past the radius of 50.
    Case cases[] = {
        {"column 0", GradientImage::linear(100, 100, redToBlue), 0, 0, {255, 0, 0}},
        {"column 50", GradientImage::linear(100, 100, redToBlue), 50, 0, {126, 0, 128}},
        {"column 99", GradientImage::linear(100, 100, redToBlue), 99, 0, {0, 0, 254}},
        {"up to the first stop", GradientImage::linear(100, 100, late), 25, 0, {255, 0, 0}},
        {"left of the gradient", GradientImage::linear(100, 140, late), 5, 0, {255, 0, 0}},
        {"right of the gradient", GradientImage::linear(100, 140, redToBlue), 139, 0, {0, 0, 255}},
        {"one radial stop", GradientImage::radial(50, 64, one), 3, 60, {0, 255, 0}},
        {"radial centre", GradientImage::radial(100, 100, redToBlue), 50, 50, {255, 0, 0}},
        {"outside the circle", GradientImage::radial(100, 160, redToBlue), 150, 80, {0, 0, 255}},
        {"alpha premultiplied", GradientImage::linear(100, 100, half), 0, 0, {127, 0, 0, 127}},
    };
    for (auto &c : cases) {
        ASSERT_TRUE(c.image) << c.name;
        EXPECT_EQ(pixel(*c.image, c.x, c.y), c.expected) << c.name;
    }
    // A linear picture is a single row of pixels with a logical height of the full side, which is
    // why the linear cases read row 0.
    auto linear = GradientImage::linear(100, 100, redToBlue);
    EXPECT_EQ(linear->pixelsHigh(), 1);
    EXPECT_EQ(linear->size().height, 100);
    EXPECT_TRUE(GradientImage::linear(100, 100, half)->isPremultiplied());
}

TEST(GradientImageTest, TintRecoloursEveryPixel) {
    // Full alpha keeps the premultiplied samples equal to the plain ones, so the expected numbers
    // need no division.
    auto source = BitmapImageRep::bitmapWithSize(2, 2, 4, true);
    for (int i = 0; i < 4; ++i) {
        uint8_t *p = source->mutablePixelAt(i % 2, i / 2);
        p[0] = 10, p[1] = 20, p[2] = 30, p[3] = 255;
    }
    // Red becomes 10 * 0 + 255 = 255, while the other channels keep the default terms, which leave
    // 20, 30 and 255 as they are.
    StageColorTransform t;
    t.mult[0] = 0;
    t.add[0] = 255;
    auto tinted = GradientImage::tinted(*source, t);
    ASSERT_TRUE(tinted);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pixel(*tinted, i % 2, i / 2), (std::vector<int>{255, 20, 30, 255}));
    // An image without alpha must not gain a fourth sample by being tinted.
    auto rgb = BitmapImageRep::bitmapWithSize(1, 1, 3, false);
    EXPECT_EQ(GradientImage::tinted(*rgb, StageColorTransform{})->samplesPerPixel(), 3);
}

TEST(GradientImageTest, CapsAndDegenerateInput) {
    std::vector<GradientImage::Stop> stops{{red, 0}, {blue, 255}};
    // A picture side that is too large or zero, or an empty stop list, gives no image. The limit
    // is on the picture and not on the gradient, so a gradient 1e30 wide in a picture of 100 is
    // still built.
    EXPECT_FALSE(GradientImage::linear(100, 20000, stops));
    EXPECT_FALSE(GradientImage::radial(100, GradientImage::kMaxRadialSide + 1, stops));
    EXPECT_FALSE(GradientImage::linear(100, 0, stops));
    EXPECT_FALSE(GradientImage::linear(100, 100, {}));
    // Equal and falling ratios jump or stay between their stops.
    EXPECT_TRUE(GradientImage::linear(100, 100, {{red, 100}, {blue, 100}, {red, 20}}));
    EXPECT_TRUE(GradientImage::linear(1e30, 100, stops));
}

TEST(StageColorTransformTest, FollowsThePlayersRule) {
    StageColorTransform outer = StageColorTransform::fromColorTransform(colorTransform(0.5f));
    StageColorTransform inner = StageColorTransform::fromColorTransform(colorTransform(1, 20));
    // The inner transform applies first and the outer one then scales its added term: the
    // multiplier is 0.5 * 1 and the addition 20 * 0.5 + 0 = 10.
    StageColorTransform both = outer.composedWith(inner);
    EXPECT_FLOAT_EQ(both.mult[0], 0.5f);
    EXPECT_FLOAT_EQ(both.add[0], 10);
    // Added terms count in 0 to 255 while colours run from 0 to 1, so red goes 0.2 * 255 = 51,
    // halved to 25.5, plus 10, and back through 255.
    Color c = both.transformColor(Color{0.2f, 0.4f, 0.6f, 0.5f});
    EXPECT_FLOAT_EQ(c.red, (0.2f * 255 * 0.5f + 10) / 255);
    EXPECT_FLOAT_EQ(c.alpha, 0.5f);
    StageColorTransform a;
    a.mult[3] = 0.5f;
    EXPECT_FLOAT_EQ(a.transformColor(Color{1, 1, 1, 1}).red, 1) << "alpha takes its own terms only";
    // An addition far beyond 255 has to be clamped to 1, not passed on.
    a.add[0] = 1000;
    EXPECT_FLOAT_EQ(a.transformColor(Color{1, 1, 1, 1}).red, 1);
}

// One infinite or NaN coordinate fails the whole path; an empty path passes.
bool finite(const BezierPath &path) {
    for (const auto &e : path.elements())
        for (const auto &p : e.points)
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                return false;
    return true;
}

// Draws a pass at zoom 1 without backgrounds and answers the paints.
struct Stage {
    // Declared before the renderer, which holds a plain pointer to it, so that it is destroyed
    // after the renderer.
    std::unique_ptr<SWFMovie> movie;
    StageRenderer renderer;
    RecordingCanvas canvas;
    // Read through the callback, so a test can switch it between two draws. The callback captures
    // this, so a Stage must stay where it was built.
    bool firstFrame = true;

    explicit Stage(std::unique_ptr<SWFMovie> m) : movie(std::move(m)) {
        renderer.setMovie(movie.get());
        renderer.setDrawBackground(false);
        renderer.setDisplayFirstFrame([this] { return firstFrame; });
        renderer.setScale(AffineTransform());
        // Uses the member, since the parameter has already been moved from.
        renderer.setDisplayListAt(*movie, 0);
    }
    // The answer refers to the canvas's own list, which the next draw clears; a test that needs it
    // longer copies it, as fills does.
    const std::vector<Op> &draw() {
        canvas.clear();
        renderer.drawRect(canvas, Rect(0, 0, 1000, 1000), Color{0.5f, 0.5f, 0.5f, 1});
        for (const auto &op : canvas.operations())
            EXPECT_TRUE(finite(op.path)) << op;
        // A save without its restore would leave clips and transforms in force for whatever is
        // drawn next.
        EXPECT_EQ(canvas.saveDepth(), 0);
        return canvas.operations();
    }
    // Looks through the top-level display list and not inside sprites. It skips entries that are
    // not placements and answers null when the depth is empty, which the callers do not check.
    std::shared_ptr<PlaceObject> placeAt(int depth) {
        for (const auto &entry : renderer.currentDisplayList())
            if (auto p = std::dynamic_pointer_cast<PlaceObject>(entry->object()); p && p->depth() == depth)
                return p;
        return nullptr;
    }
};

std::vector<Op> fills(const std::vector<Op> &ops) {
    std::vector<Op> out;
    for (const auto &op : ops)
        if (op.kind == RecordingCanvas::Kind::Fill)
            out.push_back(op);
    return out;
}

TEST(StageRendererTest, MaskClipsTheDepthsItCovers) {
    // The placement at depth 1 has clip depth 3, so it clips depths 2 and 3 and leaves depth 4
    // alone. Each placement is shifted by 20 pixels from the one before it.
    Stage stage(movie({square(1, 0, 0), square(2, 2, 2, blue), placeObject2(1, 1, {}, {}, {}, 3), placeObject2(2, 2),
                       placeObject2(3, 2, translation(20, 0)), placeObject2(4, 2, translation(40, 0)), showFrame()}));
    auto ops = fills(stage.draw());
    ASSERT_EQ(ops.size(), 3u) << "the unselected mask paints nothing";
    EXPECT_EQ(ops[0].clips.size(), 1u);
    EXPECT_EQ(ops[0].clips[0].bounds(), Rect(0, 0, 10, 10));
    EXPECT_EQ(ops[1].clips.size(), 1u);
    EXPECT_TRUE(ops[2].clips.empty());
    stage.placeAt(2)->setSelected(true);
    ops = fills(stage.draw());
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_TRUE(ops[0].clips.empty()) << "a selected entry draws unclipped";
    // Depth 2 is still selected here; the fourth fill is the mask's own.
    stage.placeAt(1)->setSelected(true);
    EXPECT_EQ(fills(stage.draw()).size(), 4u) << "a selected mask is painted";
}

Bytes spriteMovieRecords() {
    // The shape sits at 10, 10 inside the sprite and adds 20 to its colour; the sprite sits at
    // 100, 50 and halves the colour. Both steps have to combine for the tests below to get their
    // numbers.
    return join({rectangleShape(1, Rect(0, 0, 10, 10), Fill{0, Color{0.2f, 0.4f, 0.6f, 1}, {}, {}}),
                 sprite(2, {placeObject2(1, 1, translation(10, 10), colorTransform(1, 20))}),
                 placeObject2(1, 2, translation(100, 50), colorTransform(0.5f)), showFrame()});
}

TEST(StageRendererTest, SpriteFirstFrameComposesTransformsAndColours) {
    Stage stage(movie({spriteMovieRecords()}));
    auto ops = fills(stage.draw());
    ASSERT_EQ(ops.size(), 1u);
    // The translations add up to 100 + 10 and 50 + 10. Red shows the order of the colour
    // transforms, since the inner 20 is halved to 10 by the outer one.
    EXPECT_EQ(ops[0].path.bounds(), Rect(110, 60, 10, 10));
    EXPECT_FLOAT_EQ(ops[0].color.red, (0.2f * 255 * 0.5f + 10) / 255);
    EXPECT_FLOAT_EQ(ops[0].color.green, 0.2f);
    ASSERT_EQ(stage.renderer.badges().size(), 1u);
    // The badge is a 9 pixel square centred on the sprite's origin at 100, 50, hence 4.5 less on
    // each axis.
    EXPECT_EQ(stage.renderer.badges()[0].frame, Rect(95.5f, 45.5f, 9, 9));
    EXPECT_EQ(stage.renderer.badges()[0].level, 1);
    // Drawing writes the painted bounds back into the placement, so they can be read only after a
    // pass.
    EXPECT_EQ(stage.placeAt(1)->bounds(), Rect(110, 60, 10, 10));

    // Without first frames the sprite paints nothing and its bounds shrink to an empty rectangle
    // at its origin, but the badge remains, so the sprite can still be found.
    stage.firstFrame = false;
    EXPECT_TRUE(fills(stage.draw()).empty());
    EXPECT_EQ(stage.placeAt(1)->bounds(), Rect(100, 50, 0, 0));
    EXPECT_EQ(stage.renderer.badges().size(), 1u);
}

TEST(StageRendererTest, EnteringASpriteDrawsItAsTheNextLevel) {
    Stage stage(movie({spriteMovieRecords()}));
    stage.draw();
    // Taken as a copy, so that it outlasts the later draws.
    auto badge = stage.renderer.badges().at(0);
    // Entering a level takes three steps: add the placement to the path, let setLevel make a
    // display list for it, then fill that list from the sprite's timeline.
    stage.renderer.addLevelPlaceObject(badge.object);
    stage.renderer.setLevel();
    auto *definition = dynamic_cast<SWFTimeline *>(stage.movie->symbolWithID(2));
    stage.renderer.setDisplayListAt(*definition, -1);
    auto ops = fills(stage.draw());
    ASSERT_EQ(ops.size(), 1u) << "level 0 leaves out the entered path's first frame";
    // The contents stay where they were when seen from outside, so the entered path's translation
    // still applies.
    EXPECT_EQ(ops[0].path.bounds(), Rect(110, 60, 10, 10));
    EXPECT_EQ(stage.renderer.currentLevelPlaceObject(), badge.object);
    EXPECT_EQ(stage.renderer.timelines().size(), 2u);

    // Fitting the lists to the levels: surplus lists go, a missing one is added empty.
    stage.renderer.timelines().emplace_back();
    stage.renderer.setLevel();
    EXPECT_EQ(stage.renderer.timelines().size(), 2u);
    // The same placement can be pushed again, since the lists are matched to the length of the
    // path: three lists for two levels were cut to two, and a third level now brings them back to
    // three.
    stage.renderer.addLevelPlaceObject(badge.object);
    stage.renderer.setLevel();
    EXPECT_EQ(stage.renderer.timelines().size(), 3u);
}

TEST(StageRendererTest, NestedMorphShowsItsStartShape) {
    // Edges are in twips, 20 to a pixel, so sides of 100 and 200 give squares of 5 and 10 pixels.
    // The name hides the fixture's square inside this test.
    auto square = [](int side) {
        return std::vector<Edge>{moveTo(0, 0), lineTo(side, 0), lineTo(0, side), lineTo(-side, 0), lineTo(0, -side)};
    };
    MorphFill fill{0, red, blue, {0, 0}};
    // Both placements ask for ratio 65535, the end of the morph. The one inside the sprite still
    // draws the red start shape, while the one on the main timeline draws the blue end shape.
    Stage stage(
        movie({morphShape(1, fill, {20, 20}, square(100), square(200)), sprite(2, {placeObject2(1, 1, {}, {}, 65535)}),
               placeObject2(1, 2), placeObject2(2, 1, translation(100, 0), {}, 65535), showFrame()}));
    auto ops = fills(stage.draw());
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].path.bounds(), Rect(0, 0, 5, 5));
    EXPECT_EQ(ops[0].color, red);
    EXPECT_EQ(ops[1].path.bounds(), Rect(100, 0, 10, 10));
    EXPECT_EQ(ops[1].color, blue);
}

TEST(StageRendererTest, BadgesFollowTheZoom) {
    Stage stage(movie({spriteMovieRecords()}));
    AffineTransform zoom;
    zoom.translateBy(200, 200);
    zoom.scaleBy(2);
    stage.renderer.setScale(zoom);
    stage.draw();
    ASSERT_EQ(stage.renderer.badges().size(), 1u);
    // The origin 100, 50 maps to 200 + 2 * 100 = 400 and 200 + 2 * 50 = 300. The badge keeps its 9
    // pixels at this zoom, so its corner lies 4.5 before that point.
    EXPECT_EQ(stage.renderer.badges()[0].frame, Rect(395.5f, 295.5f, 9, 9));
}

TEST(StageRendererTest, ThumbnailMapsTheBoundsOntoThePicture) {
    Stage stage(movie({rectangleShape(1, Rect(-10, -5, 40, 20), Fill{}), showFrame()}));
    RecordingCanvas canvas;
    auto *shape = dynamic_cast<SWFSymbol *>(stage.movie->symbolWithID(1));
    // The shape is never placed, so it is drawn straight from its definition. Its corner at -10,
    // -5 has to move to 0, 0, or part of it would fall outside the picture.
    auto size = stage.renderer.drawSymbolThumbnail(canvas, *shape);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->size, Size(40, 20));
    ASSERT_EQ(canvas.operations().size(), 1u);
    EXPECT_EQ(canvas.operations()[0].path.bounds(), Rect(0, 0, 40, 20));
}

TEST(StageRendererTest, WhiteStageWithoutBackgroundColour) {
    Stage stage(movie({showFrame()}, 100, 50));
    stage.renderer.setDrawBackground(true);
    auto ops = fills(stage.draw());
    ASSERT_EQ(ops.size(), 2u);
    // The stage is the second fill, after the one behind it. Its origin of 200, 200 comes from the
    // renderer, as this Stage sets an identity transform.
    EXPECT_EQ(ops[1].color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(ops[1].path.bounds(), Rect(200, 200, 100, 50));
}

TEST(StageRendererTest, GradientScaleAndCaps) {
    // Before its matrix a gradient is 1638.4 pixels across, so this factor brings it to 100, and
    // the offset of 50 centres it on the shape.
    float scale = 100 / 1638.4f;
    Fill gradient{0x10, {}, AffineTransform(scale, 0, 0, scale, 50, 50), {{0, red}, {255, blue}}};
    Stage stage(movie({rectangleShape(1, Rect(0, 0, 100, 100), gradient), placeObject2(1, 1), showFrame()}));
    auto ops = stage.draw();
    ASSERT_EQ(ops.size(), 1u);
    ASSERT_EQ(ops[0].kind, RecordingCanvas::Kind::Image);
    // k = 16.384 makes one image pixel one stage pixel.
    EXPECT_NEAR(ops[0].transform.transformStruct().m11, 1, 1e-4);
    // The gradient is painted as an image, and the shape's outline is what cuts it to form, as a
    // clip.
    EXPECT_EQ(ops[0].clips.size(), 1u);

    // A factor of 0 collapses the gradient and 1e9 blows it up. A pass that paints nothing is
    // accepted here, but a picture above the cap is not, and draw still checks that the
    // coordinates are finite.
    for (float s : {0.f, 1e9f}) {
        for (int type : {0x10, 0x12}) {
            Fill hostile{type, {}, AffineTransform(s, 0, 0, s, 0, 0), {{0, red}, {255, blue}}};
            Stage big(movie({rectangleShape(1, Rect(0, 0, 500, 500), hostile), placeObject2(1, 1), showFrame()}));
            for (const auto &op : big.draw())
                EXPECT_LE(std::max(op.imageWidth, op.imageHeight), GradientImage::kMaxSide);
        }
    }
    // The gradient is 1638.4 pixels across and the placement enlarges it tenfold, while the shape
    // grows to 20000. The picture stays within the cap and is stretched to cover more than that.
    Fill radial{0x12, {}, AffineTransform(1, 0, 0, 1, 0, 0), {{0, red}, {255, blue}}};
    Stage huge(movie({rectangleShape(1, Rect(0, 0, 2000, 2000), radial),
                      placeObject2(1, 1, AffineTransform(10, 0, 0, 10, 0, 0)), showFrame()}));
    auto hugeOps = huge.draw();
    ASSERT_EQ(hugeOps.size(), 1u) << "a capped picture still covers the shape";
    EXPECT_LE(hugeOps[0].imageWidth, GradientImage::kMaxRadialSide);
    EXPECT_GT(hugeOps[0].path.bounds().size.width, 20000);
}

// A shape exported as a movie of its own holds the bitmap it fills with, which the stage then draws.
TEST(StageRendererTest, TheOneShapeMovieDrawsTheBitmapItFillsWith) {
    // A DefineBitsLossless2 of one opaque blue pixel.
    SWFMutableData pixels;
    pixels.appendBytes(Bytes{5, 0, 5, 1, 0, 1, 0}); // ID 5, 32-bit pixels, 1 x 1
    // The four bytes are alpha, red, green and blue, in that order.
    pixels.appendBytes(deflateWithLevel(Bytes{0xFF, 0, 0, 0xFF}, -1, false).value());
    // Bitmap fill matrices map bitmap pixels to twips, so a scale of 20 shows one bitmap pixel as
    // one stage pixel. The last value names the bitmap by its ID.
    Fill bitmapFill{0x41, {}, AffineTransform(20, 0, 0, 20, 0, 0), {}, 5};
    // The source neither places the shape nor ends a frame, so whatever the stage draws later
    // comes from the placement that the export adds.
    auto source = movie({record(36, pixels.takeData()), rectangleShape(6, Rect(0, 0, 10, 10), bitmapFill)});
    ASSERT_TRUE(source);
    auto *shape = dynamic_cast<DefineShape *>(source->definitionWithID(6));
    ASSERT_NE(shape, nullptr);
    auto exported = std::make_unique<SWFMovie>(-1, -1);
    ASSERT_TRUE(exported->loadData(source->dataRepresentationForShape(*shape), true));
    auto *image = dynamic_cast<SWFImage *>(exported->definitionWithID(5));
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->bitmapImageRep());
    Stage stage(std::move(exported));
    std::vector<Op> images;
    for (const Op &op : stage.draw())
        if (op.kind == RecordingCanvas::Kind::Image)
            images.push_back(op);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].imageWidth, 1);
    EXPECT_EQ(images[0].imageHeight, 1);

    // A JPEG bitmap of the movie's tables comes after them.
    Fill jpegFill{0x41, {}, AffineTransform(20, 0, 0, 20, 0, 0), {}, 9};
    // Tables and bitmap hold nothing but start and end markers, which is enough because this part
    // checks the order of the tags and decodes no image.
    auto jpeg = movie({record(8, {0xFF, 0xD8, 0xFF, 0xD9}), record(6, {9, 0, 0xFF, 0xD8, 0xFF, 0xD9}),
                       rectangleShape(6, Rect(0, 0, 10, 10), jpegFill)});
    ASSERT_TRUE(jpeg);
    auto *jpegShape = dynamic_cast<DefineShape *>(jpeg->definitionWithID(6));
    ASSERT_NE(jpegShape, nullptr);
    SWFMovie withTables(-1, -1);
    ASSERT_TRUE(withTables.loadData(jpeg->dataRepresentationForShape(*jpegShape), true));
    std::vector<int> codes;
    for (const auto &tag : withTables.tags())
        codes.push_back(tag->type());
    // The shared tables (8) must come before the bitmap (6) that needs them, and the bitmap before
    // the shape (32) that fills with it. Placement, frame and end follow.
    EXPECT_EQ(codes, (std::vector<int>{9, 8, 6, 32, 26, 1, 0}));
}

// framedump's load: a placement that only moves its depth in frame 2 still draws the square it moves.
TEST(FrameImageTest, AMovedPlacementDrawsInBothFrames) {
    // The record names no character, so the second frame can draw the square only if it is carried
    // over from the placement at depth 1.
    SWFMutableData move;
    move.writeUI8(0x05); // move, matrix
    move.writeUI16(1);
    move.writeTransform(translation(50, 0));
    Bytes file = movieBytes(
        {square(1, 0, 0), placeObject2(1, 1), showFrame(), record(26, move.takeData()), showFrame()}, 100, 20, 2);
    auto loaded = FrameImage::loadMovie(file, true);
    ASSERT_TRUE(loaded);
    const QRgb redPixel = qRgb(255, 0, 0), white = qRgb(255, 255, 255);
    QImage first = FrameImage::drawFrame(*loaded, 0), second = FrameImage::drawFrame(*loaded, 1);
    // Each frame is checked at both places: a square left behind at 5, 5 would be as wrong as one
    // missing at 55, 5.
    EXPECT_EQ(first.pixel(5, 5), redPixel);
    EXPECT_EQ(first.pixel(55, 5), white);
    EXPECT_EQ(second.pixel(5, 5), white);
    EXPECT_EQ(second.pixel(55, 5), redPixel);
}

TEST(StageRendererTest, HostileNestingDrawsAndStops) {
    // A sprite placing itself, two placing each other, and a chain of 1000.
    std::vector<Bytes> chain{square(1, 0, 0)};
    chain.push_back(sprite(2, {placeObject2(1, 1)}));
    // IDs 2 to 1001 are sprites, each placing the one before it, and the main timeline places the
    // last. The square lies below 1000 of them, past the depth at which drawing gives up.
    for (int id = 3; id < 1002; ++id)
        chain.push_back(sprite(id, {placeObject2(1, id - 1)}));
    chain.push_back(placeObject2(1, 1001));
    chain.push_back(showFrame());
    Stage deep(movie(chain));
    EXPECT_TRUE(fills(deep.draw()).empty()) << "the chain stops before its shape";

    // Sprite 1 contains itself, and 2 and 3 contain each other. The pass has to end by itself, and
    // of the three placements the one at depth 3 is a mask, which leaves two badges.
    Stage self(movie({sprite(1, {placeObject2(1, 1)}), sprite(2, {placeObject2(1, 3)}), sprite(3, {placeObject2(1, 2)}),
                      placeObject2(1, 1), placeObject2(2, 2), placeObject2(3, 3, {}, {}, {}, 5), showFrame()}));
    self.draw();
    EXPECT_EQ(self.renderer.badges().size(), 2u);
}

} // namespace
