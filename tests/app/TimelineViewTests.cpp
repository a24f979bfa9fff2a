// The timeline views: the frame grid's cells and marks, the ruler's playhead, scrolling in whole frames and rows,
// and what presses, Delete and the eye do to the stage beside them.
#include "app/timeline/TimelineStage.h"
#include "app/timeline/VRNRulerView.h"
#include "app/timeline/VRNTimelineFrameView.h"
#include "app/timeline/VRNTimelineLayerView.h"
#include "app/timeline/VRNTimelinePane.h"
#include "model/MovieTestSupport.h"
#include "model/timeline/PlaceObject.h"
#include "platform/UndoManager.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>

namespace {

// The stage's display list as the views drive it: the frame's entries without hidden layers, the selection kept in
// the placements.
class StandInStage : public TimelineStage {
public:
    // Keeps a reference, so the timeline has to outlive the stage; the tests declare the movie
    // first.
    explicit StandInStage(SWFTimeline &timeline) : _timeline(timeline) {}

    SWFTimeline::DisplayList list;
    // The frames asked for, in order, with -1 already replaced by the frame it stood for.
    std::vector<int> shownFrames;

    // An index of -1 shows the current frame again, and any other index also becomes the current
    // frame. The old entries are deselected before the new ones arrive. Actions and labels are not
    // placements, so a hidden layer leaves them in the list.
    void setDisplayListAt(int index) override {
        if (index == -1)
            index = _timeline.currentFrame();
        else
            _timeline.setCurrentFrame(index);
        shownFrames.push_back(index);
        removeAllFromDisplayList();
        for (const auto &entry : _timeline.displayListAtIndex(index, true)) {
            const auto *place = dynamic_cast<const PlaceObject *>(entry->object().get());
            if (!place || !_timeline.layerAtDepth(place->depth())->hidden())
                list.push_back(entry);
        }
    }
    const SWFTimeline::DisplayList &currentDisplayList() override { return list; }
    // A null entry means a press on nothing: it deselects what is listed but keeps it shown. A
    // real entry is selected and added once, however often it is pressed. The modifiers are
    // ignored here, so any difference Shift makes has to come from the view.
    void addObjectToDisplayList(const std::shared_ptr<ZezazFrame> &entry, Qt::KeyboardModifiers) override {
        if (!entry) {
            for (const auto &e : list)
                e->setSelected(false);
            return;
        }
        entry->setSelected(true);
        if (std::find(list.begin(), list.end(), entry) == list.end())
            list.push_back(entry);
    }
    // Drops placements that are not selected and keeps entries of other kinds, which have no place
    // on the stage.
    void removeUnselectedFromDisplayList() override {
        std::erase_if(list,
                      [](const auto &e) { return dynamic_cast<PlaceObject *>(e->object().get()) && !e->selected(); });
    }
    void removeAllFromDisplayList() override {
        // The entries are shared with the timeline, so clearing the list alone would leave them
        // marked as selected there.
        for (const auto &e : list)
            e->setSelected(false);
        list.clear();
    }

private:
    SWFTimeline &_timeline;
};

// The placements below name this shape by its ID 1, the number that an undone deletion has to
// bring back.
const TestRecord kShape = {2, fromHex("01 00 00 00 00 00 00")};

// Depths 3, 2 and 1 (rows 0, 1, 2); depth 1 masks up to depth 3; depth 3 has key frames 0 and 5.
std::unique_ptr<SWFMovie> gridMovie(int frameCount) {
    // Five frame ends pass before depth 3 is removed and placed again, which gives it a second key
    // frame at index 5.
    auto movie = loadMovie({kShape,
                            {26, fromHex("02 03 00 01 00")},
                            {26, fromHex("02 02 00 01 00")},
                            {26, fromHex("42 01 00 01 00 03 00")},
                            kShowFrame,
                            kShowFrame,
                            kShowFrame,
                            kShowFrame,
                            kShowFrame,
                            {28, fromHex("03 00")},
                            {26, fromHex("02 03 00 01 00")},
                            kShowFrame,
                            kEnd});
    // The count is set apart from the records, so tests can ask for more frames than were loaded;
    // the last cell then stretches to the end.
    movie->setFrameCount(frameCount);
    return movie;
}

// The pane laid out on screen with a grid area of the given width, so that its scroll bars work.
void showPane(VRNTimelinePane &pane, SWFTimeline &timeline, TimelineStage &stage, int gridWidth) {
    // The pane is sized, shown and its events handled before the timeline is set, so that the
    // timeline meets an area that already has its real size.
    pane.resize(VRNTimelinePane::LayerColumnWidth + gridWidth, 150);
    pane.setStage(&stage);
    pane.show();
    QApplication::processEvents();
    pane.setTimeline(&timeline);
}

// Painting the widget is also a step the tests rely on: cell rectangles and label flags are read
// after such a pass. The transparent fill keeps leftover memory out of the pixel checks.
QImage rendered(QWidget &widget) {
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    widget.render(&image);
    return image;
}

// keyFrame counts key frames and not frames, so 1 in row 0 means the one that begins at frame 5.
// Row and index must exist, as nothing checks them.
Rect cell(SWFTimeline &timeline, int row, int keyFrame) {
    return timeline.sortedLayers()[static_cast<size_t>(row)]->frames()[static_cast<size_t>(keyFrame)]->frameRect();
}

TEST(TimelineGrid, SizesCellsMasksAndTheEmptyGrid) {
    auto movie = gridMovie(12);
    VRNTimelineFrameView grid;
    grid.resize(400, 100);
    grid.setTimeline(movie.get());
    // A frame is 8 pixels wide and a row 18 high: 12 * 8 = 96 and 3 * 18 = 54. The view keeps its
    // larger size and fills the rest with the empty grid.
    EXPECT_EQ(grid.framesWidth(), 96);
    EXPECT_EQ(grid.layersHeight(), 54);
    EXPECT_EQ(grid.size(), QSize(400, 100));
    QImage image = rendered(grid);
    // The first key frame covers frames 0 to 4, 5 * 8 = 40 pixels, and the second covers frames 5
    // to 11, 7 * 8 = 56.
    EXPECT_EQ(cell(*movie, 0, 0), Rect(0, 0, 40, 18));
    EXPECT_EQ(cell(*movie, 0, 1), Rect(40, 0, 56, 18));

    const QColor light = QColor::fromRgbF(0.4f, 0.7f, 1.0f);
    // The bracket's colour is 60 percent white and 40 percent of the mask's light blue; red, for
    // instance, is 153 + 102 * 0.4, about 194.
    const QColor bracket(qRound(255 * 0.6 + light.red() * 0.4), qRound(255 * 0.6 + light.green() * 0.4), 255);
    // The points are picked by cell: x 115 lies in column 14 and x 35 in column 4, both the last
    // of a group of five, while x 100 lies in column 12. Rows end at y 54, so y 80 is below them.
    struct Pixel {
        QPoint at;
        QColor colour;
        const char *what;
    } pixels[] = {
        {{20, 45}, light, "the mask's own cell"},
        {{20, 5}, bracket, "the bracket over row 0"},
        {{60, 27}, bracket, "the bracket over row 1"},
        {{115, 50}, QColor::fromRgbF(0.8f, 0.8f, 0.8f), "the fifth column right of the frames"},
        {{35, 80}, QColor::fromRgbF(0.8f, 0.8f, 0.8f), "the fifth column below the layers"},
        {{100, 80}, Qt::white, "an empty cell"},
    };
    for (const auto &p : pixels) {
        QColor got = image.pixelColor(p.at);
        // The differences of the three channels are added up, and 6 in all leaves room for
        // rounding in the blend.
        EXPECT_LE(std::abs(got.red() - p.colour.red()) + std::abs(got.green() - p.colour.green()) +
                      std::abs(got.blue() - p.colour.blue()),
                  6)
            << p.what << ": " << got.name().toStdString() << " for " << p.colour.name().toStdString();
    }
}

TEST(TimelineGrid, ScrollsInWholeFramesAndRowsWithRulerAndColumnInStep) {
    auto movie = gridMovie(12);
    VRNTimelinePane pane;
    pane.setTimeline(movie.get());
    // Positions round down to a multiple of 8 across and 18 down, so 13, 40 becomes 8, 36 and 17
    // down is still row 0.
    const struct { QPoint proposed, snapped; } cases[] = {{{13, 40}, {8, 36}}, {{0, 0}, {0, 0}}, {{23, 17}, {16, 0}}};
    for (const auto &c : cases) {
        // adjustScroll answers the snapped rectangle and also moves the ruler and the layer column
        // against it, so that both stay in line with the grid.
        QRect snapped = pane.grid()->adjustScroll(QRect(c.proposed, QSize(200, 60)));
        EXPECT_EQ(snapped.topLeft(), c.snapped);
        EXPECT_EQ(pane.ruler()->x(), -c.snapped.x());
        EXPECT_EQ(pane.layers()->y(), -c.snapped.y());
    }
}

TEST(TimelineRuler, PressMovesThePlayheadAndShowsThatFrame) {
    auto movie = gridMovie(12);
    StandInStage stage(*movie);
    VRNTimelinePane pane;
    pane.setStage(&stage);
    pane.setTimeline(movie.get());
    std::vector<int> chosen;
    QObject::connect(&pane, &VRNTimelinePane::frameChosen, [&](int frame) { chosen.push_back(frame); });
    // x 21 lies in column 21 / 8 = 2, which starts at 16. The tool tip counts from one and says 3,
    // and the grid's marker stands 3 pixels into the column, at 19.
    QTest::mouseClick(pane.ruler(), Qt::LeftButton, {}, QPoint(21, 10));
    EXPECT_EQ(pane.ruler()->marker()->x(), 16);
    EXPECT_EQ(pane.ruler()->marker()->toolTip(), "Frame 3");
    EXPECT_EQ(pane.grid()->marker()->x(), 19);
    EXPECT_EQ(movie->currentFrame(), 2);
    EXPECT_EQ(stage.shownFrames.back(), 2);
    EXPECT_EQ(chosen, std::vector<int>{2});
}

TEST(TimelineRuler, DraggingPastTheRightEdgeOrPagingScrollsOneColumnPerEvent) {
    auto movie = gridMovie(200);
    StandInStage stage(*movie);
    VRNTimelinePane pane;
    showPane(pane, *movie, stage, 200);
    QScrollBar *bar = pane.gridScrollArea()->horizontalScrollBar();
    // Two drag events move the bar to 16, so a smaller range would stop it early and hide a wrong
    // step.
    ASSERT_GT(bar->maximum(), 16);
    VRNMarkerView *handle = pane.ruler()->marker();
    for (int event = 1; event <= 2; ++event) {
        // Measured again for each event, because the one before has scrolled the ruler.
        QRect visible = pane.ruler()->visibleRect();
        // The left edge of the last column that fits whole before the scroll: with 200 pixels
        // visible from 0, 8 * (192 / 8) = 192.
        int last = 8 * ((visible.x() + visible.width() - 8) / 8);
        // The handle gets the event itself, so a point 30 pixels past the visible ruler is turned
        // into the handle's coordinates.
        QPointF beyond = handle->mapFrom(pane.ruler(), QPointF(visible.right() + 30, 10));
        // A move with the left button held, sent directly; no press comes before it.
        QMouseEvent drag(QEvent::MouseMove, beyond, handle->mapToGlobal(beyond), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(handle, &drag);
        EXPECT_EQ(bar->value(), 8 * event);
        EXPECT_EQ(pane.ruler()->x(), -8 * event);
        EXPECT_EQ(handle->x(), last);
    }
    // A page is one column too, whatever page step the scroll area gives the bar.
    ASSERT_GT(bar->pageStep(), 16);
    // The bar stands at 16 after the drags, so one page forward is 24 and one back is 16 again.
    // The check above makes sure that the bar's own page step would have gone further.
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(bar->value(), 24);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(bar->value(), 16);
}

// Depths 2 and 1 hold instances; the actions layer has actions and a label at frame 0 and a label alone at 3.
std::unique_ptr<SWFMovie> behaviourMovie() {
    // Records before the first frame end belong to frame 0, and the second label follows three
    // frame ends and so belongs to frame 3. The rows from the top are the actions layer, depth 2
    // and depth 1.
    auto movie = loadMovie({kShape,
                            {26, fromHex("02 02 00 01 00")},
                            {26, fromHex("02 01 00 01 00")},
                            {12, fromHex("07 00")},
                            {43, fromHex("73 74 61 72 74 00")},
                            kShowFrame,
                            kShowFrame,
                            kShowFrame,
                            {43, fromHex("6C 61 74 65 72 00")},
                            kShowFrame,
                            kEnd});
    movie->setFrameCount(6);
    return movie;
}

TEST(TimelineGrid, MarksActionsOverLabelsAndAnswersFlagTooltips) {
    auto movie = behaviourMovie();
    VRNTimelineFrameView grid;
    grid.resize(200, 60);
    grid.setTimeline(movie.get());
    QImage image = rendered(grid);
    // Two labels exist but one flag is listed, since the actions of frame 0 take the place of its
    // label. The remaining flag starts at 3 * 8 + 1 = 25.
    ASSERT_EQ(grid.flags().size(), 1u);
    EXPECT_EQ(grid.flags()[0].rect, QRect(25, 0, 6, 9));
    EXPECT_EQ(grid.flags()[0].toolTip, "Label: later");
    // The action mark of the first key frame (the playhead line stands at x = 3).
    EXPECT_LT(image.pixelColor(4, 2).lightness(), 100);
    grid.show();
    // The point 27, 4 lies inside the flag's rectangle. The event is sent directly, so the test
    // need not wait for the mouse to rest.
    QHelpEvent help(QEvent::ToolTip, QPoint(27, 4), grid.mapToGlobal(QPoint(27, 4)));
    QApplication::sendEvent(&grid, &help);
    EXPECT_EQ(QToolTip::text(), "Label: later");
    // The tip is shared by the whole application and would otherwise stay up for later tests.
    QToolTip::hideText();
}

TEST(TimelineGrid, PressesSelectOnTheStageAndDeleteRemovesWithOneUndo) {
    auto movie = behaviourMovie();
    UndoManager undo;
    movie->setUndoManager(&undo);
    StandInStage stage(*movie);
    VRNTimelinePane pane;
    showPane(pane, *movie, stage, 300);
    // The image is not needed; the call makes the grid paint once before it is pressed.
    rendered(*pane.grid());
    // Row 0 is the actions layer, so the placements are in rows 1 and 2, whose middles lie at y 27
    // and 45. Holding the entries shared keeps them valid through deletion and undo.
    auto top = movie->sortedLayers()[1]->frames()[0];
    auto bottom = movie->sortedLayers()[2]->frames()[0];

    QTest::mouseClick(pane.grid(), Qt::LeftButton, {}, QPoint(10, 18 + 9));
    EXPECT_EQ(stage.list, SWFTimeline::DisplayList{top});
    EXPECT_TRUE(top->selected());
    QTest::mouseClick(pane.grid(), Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 36 + 9));
    EXPECT_EQ(stage.list, (SWFTimeline::DisplayList{top, bottom}));
    EXPECT_TRUE(top->selected() && bottom->selected());
    // An empty press deselects and keeps what the stage shows.
    QTest::mouseClick(pane.grid(), Qt::LeftButton, {}, QPoint(250, 100));
    // The press at 250, 100 is right of the six frames and below the three rows.
    EXPECT_EQ(stage.list.size(), 2u);
    EXPECT_FALSE(top->selected() || bottom->selected());

    // The selection is set on the entries themselves, since the empty press has just cleared it.
    top->setSelected(true);
    bottom->setSelected(true);
    for (auto key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        QTest::keyClick(pane.grid(), key);
        auto place = [](const std::shared_ptr<ZezazFrame> &f) {
            return dynamic_cast<PlaceObject *>(f->object().get());
        };
        // Deleting leaves the entry in place and sets its character to -1, so the same pointers
        // can be checked again after the undo.
        EXPECT_EQ(place(top)->characterId(), -1);
        EXPECT_EQ(place(bottom)->characterId(), -1);
        undo.undo();
        EXPECT_EQ(place(top)->characterId(), 1);
        EXPECT_EQ(place(bottom)->characterId(), 1);
        // One undo brings back both placements and leaves nothing more to undo, so the two
        // deletions formed a single step.
        EXPECT_FALSE(undo.canUndo());
        // Both are selected again so that the second key starts from the same state as the first.
        top->setSelected(true);
        bottom->setSelected(true);
    }
}

TEST(TimelineLayers, NamesRowsAndTheEyeHidesALayerAtOnceWithoutUndo) {
    auto movie = behaviourMovie();
    UndoManager undo;
    movie->setUndoManager(&undo);
    StandInStage stage(*movie);
    VRNTimelinePane pane;
    pane.setStage(&stage);
    pane.setTimeline(movie.get());
    // The stage is filled before counting, because the test compares the list before and after the
    // eye is pressed.
    stage.setDisplayListAt(0);
    ASSERT_EQ(pane.layers()->rowCount(), 3);
    EXPECT_EQ(pane.layers()->row(0)->layerName(), "Actions Layer");
    EXPECT_EQ(pane.layers()->row(2)->layerName(), "Layer 1");
    // The list may hold entries besides the placements, so the test compares with the count it
    // found rather than with a fixed number.
    size_t shown = stage.list.size();
    // Row 2 is depth 1. The stage's list shrinks without a further call from the test, so the
    // button itself has to make the stage show its frame again.
    pane.layers()->row(2)->hideButton()->click();
    EXPECT_TRUE(movie->layerAtDepth(1)->hidden());
    EXPECT_EQ(stage.list.size(), shown - 1);
    // Hiding changes what is shown and not the movie's content, so it must not add an undo step.
    EXPECT_FALSE(undo.canUndo());
    pane.layers()->row(2)->hideButton()->click();
    EXPECT_EQ(stage.list.size(), shown);
}

} // namespace
