#include "AppTestSupport.h"
#include "StageFixture.h"
#include "app/document/VRNSplitView.h"
#include "app/document/VRNStageInstanceView.h"
#include "app/document/VRNWindowController.h"
#include "app/stage/VRNStageView.h"

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>

using namespace stagefixture;

namespace {

class WindowTest : public AppTest {
protected:
    VRNWindowController *openMovie(const Bytes &bytes) {
        VRNDocument *document = open(writeFile("window.swf", bytes));
        EXPECT_TRUE(document);
        return document ? static_cast<VRNWindowController *>(document->window()) : nullptr;
    }
};

TEST_F(WindowTest, PopUpListsSpritesByIdAndChoosingOneLeavesOneLevel) {
    auto *window =
        openMovie(movieBytes({square(1, 0, 0), sprite(7, {placeObject2(1, 1)}), sprite(3, {placeObject2(1, 7)}),
                              sprite(5, {placeObject2(1, 1)}), placeObject2(1, 3), showFrame()}));
    ASSERT_TRUE(window);
    QComboBox *popup = window->symbolsPopUpButton();
    ASSERT_EQ(popup->count(), 4);
    EXPECT_EQ(popup->itemText(1), "Symbol 3");
    EXPECT_EQ(popup->itemText(2), "Symbol 5");
    EXPECT_EQ(popup->itemText(3), "Symbol 7");

    // Two levels: sprite 3 on the main timeline, then sprite 7 inside it.
    StageRenderer &stage = window->stageView()->renderer();
    window->stageView()->grab();
    ASSERT_EQ(stage.badges().size(), 1u);
    window->addLevelPlaceObject(stage.badges()[0].object);
    window->stageView()->grab();
    auto inner = std::find_if(stage.badges().begin(), stage.badges().end(), [](auto &b) { return b.level == 2; });
    ASSERT_NE(inner, stage.badges().end());
    window->addLevelPlaceObject(inner->object);
    EXPECT_EQ(window->stageInstanceView()->titles(), (QStringList{"Timeline :", "Symbol 3 :", "Symbol 7"}));
    EXPECT_EQ(window->currentTimelineID(), 7);

    popup->setCurrentIndex(2);
    emit popup->activated(2);
    EXPECT_EQ(stage.level(), 1);
    EXPECT_EQ(window->currentTimelineID(), 5);
    EXPECT_EQ(window->stageInstanceView()->titles(), (QStringList{"Timeline :", "Symbol 5"}));
    EXPECT_EQ(stage.timelines().size(), 2u);
    EXPECT_TRUE(stage.timelines()[0].empty());

    window->stageInstanceView()->removePlaceObject(0);
    EXPECT_EQ(stage.level(), 0);
    EXPECT_EQ(window->currentTimelineID(), 0);
    EXPECT_EQ(window->stageInstanceView()->titles(), (QStringList{"Timeline"}));
}

TEST(WindowSplitTest, MainDividerStopsOnRows) {
    EXPECT_EQ(VRNWindowController::mainSplitPosition(60.9), 55);
    EXPECT_EQ(VRNWindowController::mainSplitPosition(17), 1);
    EXPECT_EQ(VRNWindowController::mainSplitMaximum(300, 72), 109);
    EXPECT_EQ(VRNWindowController::mainSplitMaximum(150, 72), 90);
}

// The viewer offscreen: a corpus movie with a sprite shows on the stage, and its badge enters the sprite.
TEST_F(WindowTest, OpensACorpusMovieAndEntersASpriteByItsBadge) {
    VRNDocument *document = open(QString(CORPUS_DIR) + "/players/visual/simple_shapes/masks/test.swf");
    ASSERT_TRUE(document);
    auto *window = static_cast<VRNWindowController *>(document->window());
    VRNStageView *view = window->stageView();
    QImage grab = view->grab().toImage();
    QRgb corner = grab.pixel(220, 220);
    int differing = 0;
    for (int y = 200; y < 600; y += 7)
        for (int x = 200; x < 750; x += 7)
            differing += grab.pixel(x, y) != corner;
    EXPECT_GT(differing, 100) << "the stage shows the movie";

    const auto &badges = view->renderer().badges();
    ASSERT_FALSE(badges.empty());
    QPointF centre(badges[0].frame.origin.x + 4.5, badges[0].frame.origin.y + 4.5);
    QMouseEvent press(QEvent::MouseButtonPress, centre, view->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    EXPECT_EQ(view->renderer().level(), 1);
    ASSERT_EQ(window->stageInstanceView()->columnCount(), 2);
    EXPECT_TRUE(window->stageInstanceView()->titles()[1].startsWith("Symbol "));
}

} // namespace
