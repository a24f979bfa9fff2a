// What presses, drags and keys do on the stage of a document window: selecting by the drawn bounds, zooming
// around the pressed point, panning, the cursors of the three modes, and Delete with its undo.
#include "AppTestSupport.h"
#include "StageFixture.h"
#include "app/document/VRNWindowController.h"
#include "app/outline/ViewerImages.h"
#include "app/stage/VRNStageView.h"
#include "model/timeline/PlaceObject.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace stagefixture;

namespace {

// Works on an opened document window, so clicks and keys pass through the widgets a user would
// reach. The shared pointers in places let a test look at a placement's state after the view has
// acted on it.
class StageInteractionTest : public AppTest {
protected:
    // Squares of 10 pixels: depth 1 at (100, 100), depth 2 over its lower right at (105, 105), depth 3 apart at
    // (300, 300). At zoom 1 a stage point shows 200 points further right and down.
    void SetUp() override {
        AppTest::SetUp();
        document = open(writeFile("stage.swf", movieBytes({square(1, 0, 0), placeObject2(1, 1, translation(100, 100)),
                                                           placeObject2(2, 1, translation(105, 105)),
                                                           placeObject2(3, 1, translation(300, 300)), showFrame()})));
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // document and three places unchecked.
        ASSERT_TRUE(document);
        window = static_cast<VRNWindowController *>(document->window());
        window->resize(800, 600);
        view = window->stageView();
        // The presses hit what the last draw stored.
        view->grab();
        // places[0] to places[2] are depths 1 to 3, the order of the flags that selection returns.
        for (const auto &entry : view->renderer().currentDisplayList())
            places.push_back(std::dynamic_pointer_cast<PlaceObject>(entry->object()));
        ASSERT_EQ(places.size(), 3u);
    }

    // The button's id in its group is the mode, and clicking it takes the same route as a user.
    void chooseMode(int mode) { view->cursorButtons()->button(mode)->click(); }
    // The point is in the view's coordinates: at zoom 1, (302, 302) presses stage point (102,
    // 102).
    void press(QPoint p, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(view, Qt::LeftButton, modifiers, p);
    }
    std::vector<bool> selection() const {
        std::vector<bool> flags;
        for (const auto &place : places)
            flags.push_back(place->selected());
        return flags;
    }
    QPoint scrolled() const { return view->visibleOrigin(); }

    VRNDocument *document = nullptr;
    VRNWindowController *window = nullptr;
    VRNStageView *view = nullptr;
    std::vector<std::shared_ptr<PlaceObject>> places;
};

// The cases run in order on one view, each starting from the selection the one before it left: the
// second adds depth 1 to the depth 2 picked by the first. The edge cases together say that a
// square covers left <= x < right and top < y <= bottom.
TEST_F(StageInteractionTest, PressesSelectByTheDrawnBounds) {
    chooseMode(VRNStageView::SelectMode);
    // Less 200, (307, 307) is stage (107, 107), inside both 100 to 110 and 105 to 115. (300, 310)
    // is (100, 110), on the left and bottom edges of depth 1; (310, 302) is (110, 102), on its
    // right edge and above depth 2.
    struct Case {
        QPoint at;
        Qt::KeyboardModifiers modifiers;
        std::vector<bool> selected;
    } cases[] = {
        {{307, 307}, {}, {false, true, false}},                 // the overlap: the later entry wins
        {{302, 302}, Qt::ShiftModifier, {true, true, false}},   // Shift adds
        {{302, 302}, Qt::ShiftModifier, {true, true, false}},   // and keeps, with no toggling off
        {{505, 505}, {}, {false, false, true}},                 // a plain press selects alone
        {{250, 250}, Qt::ShiftModifier, {false, false, false}}, // nothing hit clears, Shift or not
        {{300, 300}, {}, {false, false, false}},                // the top edge is outside
        {{300, 310}, {}, {true, false, false}},                 // the bottom left corner is inside
        {{310, 302}, {}, {false, false, false}},                // the right edge is outside
    };
    for (const auto &c : cases) {
        press(c.at, c.modifiers);
        EXPECT_EQ(selection(), c.selected) << c.at.x() << ", " << c.at.y();
    }
    // The frame grid shows what is selected: it holds the same entries.
    EXPECT_EQ(view->renderer().currentDisplayList().size(), 3u);
}

TEST_F(StageInteractionTest, ZoomKeepsThePressedPointAndStopsAtTheLimits) {
    chooseMode(VRNStageView::ZoomMode);
    ASSERT_EQ(scrolled(), QPoint(200, 200));
    press({300, 250});
    EXPECT_FLOAT_EQ(view->renderer().zoom(), 1.6f);
    // The pressed stage point (100, 50) now lies at 200 + 1.6 × 100 = 360 and 200 + 1.6 × 50 =
    // 280. It was 100 and 50 away from the visible corner and has to stay so, hence 260 and 230.
    EXPECT_EQ(scrolled(), QPoint(260, 230));
    EXPECT_EQ(view->size(), QSize(550 * 1.6 + 800, 400 * 1.6 + 800));

    // A step is taken whole or not at all: 59.9 goes to 95.84, where another press changes
    // nothing, and 0.061 goes to 0.038125, while 0.038 stays. The Shift factor 0.625 is 1 / 1.6.
    struct Case {
        float zoom;
        Qt::KeyboardModifiers modifiers;
        float expected;
    } cases[] = {
        {59.9f, {}, 59.9f * 1.6f},
        {59.9f * 1.6f, {}, 59.9f * 1.6f},
        {0.061f, Qt::ShiftModifier, 0.061f * 0.625f},
        {0.038f, Qt::ShiftModifier, 0.038f},
    };
    for (const auto &c : cases) {
        AffineTransform scale;
        scale.translateBy(200, 200);
        scale.scaleBy(c.zoom);
        // Setting the scale directly reaches the limits without the long run of presses that would
        // lead there.
        view->renderer().setScale(scale);
        press({300, 250}, c.modifiers);
        EXPECT_FLOAT_EQ(view->renderer().zoom(), c.expected) << c.zoom;
    }
}

TEST_F(StageInteractionTest, HandDragMovesTheViewWithTheMouse) {
    chooseMode(VRNStageView::HandMode);
    QPoint before = view->pos();
    QPointF from(300, 300), to(310, 295);
    QMouseEvent down(QEvent::MouseButtonPress, from, view->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view, &down);
    // A move names no button as its cause but lists the left one as held, which makes it a drag.
    // The global position is shifted by the same offset as the local one, so the two agree.
    QMouseEvent drag(QEvent::MouseMove, to, view->mapToGlobal(from) + (to - from), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view, &drag);
    EXPECT_EQ(view->pos() - before, QPoint(10, -5));
    // The view moved 10 right and 5 up behind a fixed viewport, so the visible corner goes the
    // other way: 200 - 10 and 200 + 5.
    EXPECT_EQ(scrolled(), QPoint(190, 205));
    EXPECT_EQ(selection(), (std::vector<bool>{false, false, false}));
}

TEST_F(StageInteractionTest, CursorFollowsTheModeAndShift) {
    // QImage's comparison also takes the pixel format into account, so both sides are brought to
    // ARGB32 first.
    auto image = [](const QCursor &c) { return c.pixmap().toImage().convertToFormat(QImage::Format_ARGB32); };
    auto expectCursor = [&](const char *name) {
        EXPECT_EQ(view->cursor().shape(), Qt::BitmapCursor) << name;
        EXPECT_EQ(view->cursor().hotSpot(), QPoint(7, 7));
        EXPECT_EQ(image(view->cursor()), viewerImage(name).toImage().convertToFormat(QImage::Format_ARGB32)) << name;
    };
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
    chooseMode(VRNStageView::HandMode);
    expectCursor("handCursor.png");
    chooseMode(VRNStageView::ZoomMode);
    expectCursor("plusCursor.png");
    // No mouse event comes in between: the key alone has to change the cursor.
    QTest::keyPress(view, Qt::Key_Shift);
    expectCursor("minusCursor.png");
    QTest::keyRelease(view, Qt::Key_Shift);
    expectCursor("plusCursor.png");
    chooseMode(VRNStageView::SelectMode);
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(StageInteractionTest, DeleteRemovesTheSelectedAsOneStepToUndo) {
    chooseMode(VRNStageView::SelectMode);
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_FALSE(document->undoManager().canUndo()) << "nothing selected, nothing removed";
    for (auto key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        press({302, 302});
        // Depths 1 and 3 are selected and depth 2 is left out, to show that removal touches the
        // selection alone.
        press({505, 505}, Qt::ShiftModifier);
        QTest::keyClick(view, key);
        EXPECT_EQ(places[0]->characterId(), -1);
        EXPECT_EQ(places[1]->characterId(), 1);
        EXPECT_EQ(places[2]->characterId(), -1);
        // The removed stay in the list and draw nothing.
        EXPECT_EQ(view->renderer().currentDisplayList().size(), 3u);
        // This is stage point (305, 305), the middle of depth 3's red square.
        EXPECT_NE(view->grab().toImage().pixel(505, 505), qRgb(255, 0, 0));
        EXPECT_TRUE(processEventsUntil([&] { return document->isDocumentEdited(); }));

        document->undo();
        EXPECT_EQ(places[0]->characterId(), 1);
        EXPECT_EQ(places[2]->characterId(), 1);
        // Two placements were removed and one undo empties the stack, so they formed a single
        // step.
        EXPECT_FALSE(document->undoManager().canUndo());
        EXPECT_FALSE(document->isDocumentEdited());
        // This grab also draws the restored squares, which the presses of the next round need to
        // hit.
        EXPECT_EQ(view->grab().toImage().pixel(505, 505), qRgb(255, 0, 0));
    }
}

} // namespace
