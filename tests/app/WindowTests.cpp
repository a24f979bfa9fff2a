/*
 * Opens movies in real document windows and checks that the stage, the symbols pop-up, the
 * breadcrumb, the outline and the timeline pane agree on what is shown. Some movies are assembled
 * tag by tag and go through openMovie(), which writes them to a file first; others come straight
 * from the corpus. The tests then act on one view, by a call, a signal or a mouse event, and read
 * the result from the others. Views are grabbed before their badges are read or their cells
 * pressed, because those depend on a finished drawing.
 */
#include "AppTestSupport.h"
#include "StageFixture.h"
#include "app/document/VRNSplitView.h"
#include "app/document/VRNStageInstanceView.h"
#include "app/document/VRNWindowController.h"
#include "app/outline/OutlineModel.h"
#include "app/outline/OutlineTree.h"
#include "app/outline/VRNExplorer.h"
#include "app/outline/ViewerImages.h"
#include "app/stage/VRNStageView.h"
#include "app/timeline/VRNRulerView.h"
#include "app/timeline/VRNTimelineFrameView.h"
#include "app/timeline/VRNTimelineLayerView.h"
#include "app/timeline/VRNTimelinePane.h"
#include "model/timeline/PlaceObject.h"
#include "model/timeline/ZezazLayer.h"
#include "platform/NotificationCenter.h"

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSplitterHandle>
#include <QTest>

#include <set>

using namespace stagefixture;

namespace {

class WindowTest : public AppTest {
protected:
    // On a failed open this records the failure and returns null, so callers assert the window
    // before using it. The same file name is used on every call.
    VRNWindowController *openMovie(const Bytes &bytes) {
        VRNDocument *document = open(writeFile("window.swf", bytes));
        EXPECT_TRUE(document);
        return document ? static_cast<VRNWindowController *>(document->window()) : nullptr;
    }
};

TEST_F(WindowTest, PopUpListsSpritesByIdAndChoosingOneLeavesOneLevel) {
    // The sprites are defined in the order 7, 3, 5, so the sorted pop-up can't come from file
    // order. Sprite 3 holds sprite 7, which gives two levels to enter, while sprite 5 is placed
    // nowhere and can be reached through the pop-up alone.
    auto *window =
        openMovie(movieBytes({square(1, 0, 0), sprite(7, {placeObject2(1, 1)}), sprite(3, {placeObject2(1, 7)}),
                              sprite(5, {placeObject2(1, 1)}), placeObject2(1, 3), showFrame()}));
    ASSERT_TRUE(window);
    QComboBox *popup = window->symbolsPopUpButton();
    // Three sprites plus the entry at index 0; the square gets no entry.
    ASSERT_EQ(popup->count(), 4);
    EXPECT_EQ(popup->itemText(1), "Symbol 3");
    EXPECT_EQ(popup->itemText(2), "Symbol 5");
    EXPECT_EQ(popup->itemText(3), "Symbol 7");

    // Two levels: sprite 3 on the main timeline, then sprite 7 inside it.
    StageRenderer &stage = window->stageView()->renderer();
    window->stageView()->grab();
    ASSERT_EQ(stage.badges().size(), 1u);
    window->addLevelPlaceObject(stage.badges()[0].object);
    // Entering sprite 3 changes what the stage draws, so it is drawn again before the badge of the
    // sprite inside is looked up at level 2.
    window->stageView()->grab();
    auto inner = std::find_if(stage.badges().begin(), stage.badges().end(), [](auto &b) { return b.level == 2; });
    ASSERT_NE(inner, stage.badges().end());
    window->addLevelPlaceObject(inner->object);
    EXPECT_EQ(window->stageInstanceView()->titles(), (QStringList{"Timeline :", "Symbol 3 :", "Symbol 7"}));
    EXPECT_EQ(window->currentTimelineID(), 7);

    // setCurrentIndex() doesn't emit activated(), which Qt keeps for a choice by the user, so the
    // test emits it to run the window's handler.
    popup->setCurrentIndex(2);
    emit popup->activated(2);
    // The choice replaces the path of two levels instead of adding a third: the level drops from 2
    // to 1.
    EXPECT_EQ(stage.level(), 1);
    EXPECT_EQ(window->currentTimelineID(), 5);
    EXPECT_EQ(window->stageInstanceView()->titles(), (QStringList{"Timeline :", "Symbol 5"}));
    EXPECT_EQ(stage.timelines().size(), 2u);
    EXPECT_TRUE(stage.timelines()[0].empty());

    // Removing the one remaining level leads back to the main timeline, whose ID is 0, and its
    // breadcrumb title loses the trailing colon.
    window->stageInstanceView()->removePlaceObject(0);
    EXPECT_EQ(stage.level(), 0);
    EXPECT_EQ(window->currentTimelineID(), 0);
    EXPECT_EQ(window->stageInstanceView()->titles(), (QStringList{"Timeline"}));
}

// QImage equality also needs equal size and format, so both sides are converted to one format
// first, and an image that isn't 16 pixels wide and high would not match. A null icon counts as
// different.
bool sameImage(const QIcon &icon, const char *name) {
    return !icon.isNull() &&
           icon.pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32) ==
               viewerImage(QString::fromLatin1(name)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Whether the stage shows the image at the badge's place.
bool badgeShows(VRNStageView *view, const StageRenderer::Badge &badge, const char *name, int side) {
    // The view is drawn anew for the comparison, which is exact to the pixel: a badge that is
    // scaled or shifted by one pixel fails.
    QImage shot = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QRect at(int(std::floor(badge.frame.origin.x)), int(std::floor(badge.frame.origin.y)), side, side);
    QImage image = viewerIcon(QString::fromLatin1(name)).pixmap(QSize(side, side), 1).toImage();
    return shot.copy(at) == image.convertToFormat(QImage::Format_RGB32);
}

TEST_F(WindowTest, PopUpItemsBreadcrumbCellsAndBadgesShowTheirImages) {
    // Button 5 of the first kind shows shape 1 in all its states.
    auto *window = openMovie(movieBytes({square(1, 0, 0), sprite(3, {placeObject2(1, 1)}),
                                         record(7, {0x05, 0x00, 0x0f, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}),
                                         placeObject2(1, 3, translation(100, 50)), placeObject2(2, 5), showFrame()}));
    ASSERT_TRUE(window);
    QComboBox *popup = window->symbolsPopUpButton();
    // The button is listed beside the sprite: index 0, then sprite 3, then button 5. The square is
    // again left out.
    ASSERT_EQ(popup->count(), 3);
    EXPECT_TRUE(sameImage(popup->itemIcon(1), "movieclip.tif"));
    EXPECT_TRUE(sameImage(popup->itemIcon(2), "button.tif"));

    VRNStageView *view = window->stageView();
    view->grab();
    const auto &badges = view->renderer().badges();
    // Searches afresh on each call, so that no iterator is carried across a grab, which may refill
    // the list.
    auto ofSprite = [&] {
        return std::find_if(badges.begin(), badges.end(), [](auto &b) { return b.object->characterId() == 3; });
    };
    ASSERT_NE(ofSprite(), badges.end());
    EXPECT_TRUE(badgeShows(view, *ofSprite(), "timeline.tif", 8));

    std::vector<const void *> shown;
    // Keeps the address of each announced timeline, in order, to be compared by identity at the
    // end. The any_cast demands exactly SWFTag * and throws on another pointer type.
    auto token = NotificationCenter::defaultCenter().addObserver("VRNTimelineDidChange", [&](const Notification &n) {
        shown.push_back(std::any_cast<SWFTag *>(n.userInfo.at("Timeline")));
    });
    window->addLevelPlaceObject(ofSprite()->object);
    view->grab();
    // An entered sprite keeps its badge, but the image changes from the closed one, 8 pixels a
    // side, to the open one of 9.
    ASSERT_NE(ofSprite(), badges.end());
    EXPECT_TRUE(badgeShows(view, *ofSprite(), "opentimeline.tif", 9));
    std::vector<QIcon> icons = window->stageInstanceView()->icons();
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_TRUE(icons[0].isNull()) << "the main timeline's cell";
    EXPECT_TRUE(sameImage(icons[1], "movieclip.tif"));

    popup->setCurrentIndex(2);
    emit popup->activated(2);
    EXPECT_TRUE(sameImage(window->stageInstanceView()->icons().at(1), "button.tif"));
    window->stageInstanceView()->removePlaceObject(0);
    // The observer writes to a local vector by reference, so it is removed before that vector goes
    // away.
    NotificationCenter::defaultCenter().removeObserver(token);
    SWFMovie *movie = window->movie();
    // One notification per step: entering sprite 3, choosing button 5, and going back to the main
    // timeline, which is looked up as symbol 0.
    EXPECT_EQ(shown,
              (std::vector<const void *>{movie->symbolWithID(3), movie->symbolWithID(5), movie->symbolWithID(0)}));
}

TEST_F(WindowTest, TheTimelinePaneShowsTheFirstLayersWholeAboveItsScrollBar) {
    // Two layers must fit whole; of nine, the first kShownLayers must.
    const struct { int layers, shown; } cases[] = {{2, 2}, {9, VRNWindowController::kShownLayers}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.layers);
        // One square placed at depths 1 to n gives n layers.
        std::vector<Bytes> records{square(1, 0, 0)};
        for (int depth = 1; depth <= c.layers; ++depth)
            records.push_back(placeObject2(depth, 1));
        records.push_back(showFrame());
        auto *window = openMovie(movieBytes(records, 550, 400, 200));
        ASSERT_TRUE(window);
        window->resize(1200, 900);
        // Lets the pending resize and layout events run, since the geometry is read right after.
        QTest::qWait(20);
        VRNTimelinePane *pane = window->timelinePane();
        QWidget *viewport = pane->gridScrollArea()->viewport();
        EXPECT_GE(viewport->height(), c.shown * VRNTimelineFrameView::LayerHeight);
        // The column shows no row beside the grid's horizontal scroll bar.
        QWidget *column = pane->layers()->parentWidget();
        // The two widgets have different parents, so both bottom edges are mapped into the pane's
        // coordinates before they are compared.
        EXPECT_EQ(column->mapTo(pane, QPoint(0, column->height())).y(),
                  viewport->mapTo(pane, QPoint(0, viewport->height())).y());

        VRNSplitView *split = window->mainSplitView();
        const int before = split->sizes().at(0);
        // Handle 0 of a QSplitter is hidden; handle 1 is the divider between the first two
        // widgets.
        QSplitterHandle *handle = split->handle(1);
        QPoint middle = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, middle);
        // The event is built by hand so that it carries the left button as held; a splitter handle
        // ignores a move without it.
        QMouseEvent drag(QEvent::MouseMove, QPointF(middle + QPoint(0, 2 * VRNTimelineFrameView::LayerHeight)),
                         handle->mapToGlobal(QPointF(middle + QPoint(0, 2 * VRNTimelineFrameView::LayerHeight))),
                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &drag);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, middle + QPoint(0, 2 * VRNTimelineFrameView::LayerHeight));
        EXPECT_GT(split->sizes().at(0), before) << "the divider moves";
        // Closes this case's window and runs its deferred deletion, so the next round starts
        // without it.
        window->close();
        flushDeletes();
    }
}

// The functions are static, so the arithmetic is tested without a window. A proposed position is
// moved down to a row boundary: 60.9 becomes 55, and 17 becomes 1 rather than 0.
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
    // The colour here is the reference for a coarse sample of the stage: 58 rows of 79 points,
    // 4582 in all. A blank stage would give no differences, and more than 100 are required.
    QRgb corner = grab.pixel(220, 220);
    int differing = 0;
    for (int y = 200; y < 600; y += 7)
        for (int x = 200; x < 750; x += 7)
            differing += grab.pixel(x, y) != corner;
    EXPECT_GT(differing, 100) << "the stage shows the movie";

    const auto &badges = view->renderer().badges();
    ASSERT_FALSE(badges.empty());
    // An offset of 4.5 falls inside the badge whether its image is 8 or 9 pixels wide.
    QPointF centre(badges[0].frame.origin.x + 4.5, badges[0].frame.origin.y + 4.5);
    QMouseEvent press(QEvent::MouseButtonPress, centre, view->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent() returns after the view has handled the press, so the new level can be checked at
    // once.
    QApplication::sendEvent(view, &press);
    EXPECT_EQ(view->renderer().level(), 1);
    ASSERT_EQ(window->stageInstanceView()->columnCount(), 2);
    EXPECT_TRUE(window->stageInstanceView()->titles()[1].startsWith("Symbol "));
}

// The window's outline and timeline views over one corpus movie with sprites and frame actions: both follow its
// timeline, the playhead drives the stage, and a revert rebuilds rather than adds.
TEST_F(WindowTest, OutlineAndTimelineViewsFollowTheMovieAndDriveTheStage) {
    VRNDocument *document = open(QString(CORPUS_DIR) + "/players/avm1/default_names/test.swf");
    ASSERT_TRUE(document);
    auto *window = static_cast<VRNWindowController *>(document->window());
    VRNTimelinePane *pane = window->timelinePane();
    VRNStageView *stage = window->stageView();

    // Takes the movie as a parameter because it runs again after the revert, when the window is
    // asked for its movie anew. An ASSERT in here leaves the lambda but not the test around it.
    auto expectViewsOf = [&](SWFMovie *movie) {
        EXPECT_EQ(pane->grid()->timeline(), movie);
        OutlineModel *model = window->explorer()->model();
        ASSERT_EQ(model->rowCount(), 2);
        EXPECT_EQ(model->data(model->index(0, 0), Qt::DisplayRole).toString(), "Movie Element(s)");
        EXPECT_EQ(model->data(model->index(1, 0), Qt::DisplayRole).toString(), "Symbol Definition(s)");
        std::vector<std::string> timelineNames, outlineNames, columnNames;
        // The movie's sorted layers set the expected order; outline and column must match it name
        // for name, so a missing, doubled or swapped row fails.
        for (ZezazLayer *layer : movie->sortedLayers())
            timelineNames.push_back(layerNameForDepth(layer->depth()));
        QModelIndex elements = model->index(0, 0);
        for (int i = 0; i < model->rowCount(elements); ++i)
            outlineNames.push_back(model->data(model->index(i, 0, elements), Qt::DisplayRole).toString().toStdString());
        for (int i = 0; i < pane->layers()->rowCount(); ++i)
            columnNames.push_back(pane->layers()->row(i)->layerName().toStdString());
        EXPECT_EQ(outlineNames, timelineNames);
        EXPECT_EQ(columnNames, timelineNames);
        // Every defined sprite once: the builder walks each definition a single time.
        const auto &definitions = window->explorer()->tree()->symbolDefinitions().children();
        ASSERT_TRUE(definitions);
        std::set<std::string> names;
        for (const auto &item : *definitions)
            EXPECT_TRUE(names.insert(item->name()).second) << item->name();
    };
    SWFMovie *movie = window->movie();
    // The loop below presses frames 0 to 2, so three frames must exist.
    ASSERT_GE(movie->frameCount(), 3);
    ASSERT_GT(movie->layerCount(), 2u);
    expectViewsOf(movie);
    size_t definitionCount = window->explorer()->tree()->symbolDefinitions().children()->size();

    // The order makes the playhead jump back as well as forward, so a display list that was merely
    // added to while advancing would not pass.
    for (int frame : {2, 0, 1}) {
        SCOPED_TRACE(frame);
        // Three pixels into the frame's column: frame 2 is pressed at 2 * FrameWidth + 3.
        QTest::mousePress(pane->ruler(), Qt::LeftButton, {}, QPoint(VRNTimelineFrameView::FrameWidth * frame + 3, 5));
        EXPECT_EQ(movie->currentFrame(), frame);
        EXPECT_EQ(stage->currentDisplayList(), movie->displayListAtIndex(frame, true));
    }

    // A cell press selects its instance on the real stage, alone.
    const auto &layers = movie->sortedLayers();
    // Takes the first layer below depth 65536; its place in the sorted list is also its row in the
    // grid.
    auto row = std::find_if(layers.begin(), layers.end(), [](ZezazLayer *l) { return l->depth() < 65536; });
    ASSERT_NE(row, layers.end());
    pane->grid()->grab(); // cells get their rectangles as they are drawn
    // Nine pixels below the top of the row, so the third row is pressed at 2 * LayerHeight + 9.
    int y = VRNTimelineFrameView::LayerHeight * int(row - layers.begin()) + 9;
    QTest::mouseClick(pane->grid(), Qt::LeftButton, {}, QPoint(3, y));
    int selected = 0;
    for (const auto &entry : stage->currentDisplayList())
        selected += entry->selected();
    EXPECT_EQ(selected, 1);

    // A placement change rebuilds the movie elements and keeps them whole.
    NotificationCenter::defaultCenter().postNotificationName("PlacementDidChangeNotification", movie);
    expectViewsOf(movie);

    ASSERT_TRUE(document->revertToSaved());
    expectViewsOf(window->movie());
    // Compared with the count from before the revert, so definitions left over from the first load
    // would show.
    EXPECT_EQ(window->explorer()->tree()->symbolDefinitions().children()->size(), definitionCount);
    // The ruler presses had moved the playhead away from the start; after the revert the stage
    // shows frame 0 again.
    EXPECT_EQ(stage->currentDisplayList(), window->movie()->displayListAtIndex(0, true));
}

} // namespace
