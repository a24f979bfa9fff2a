/*
 * Builds a document's window from its generated form, ties the stage, breadcrumb, timeline pane
 * and outline together, and switches them between timelines. The constructor sets up the widgets
 * once; windowDidLoad then fills them from the document's movie and starts over on each later
 * load. Moving between timelines goes through setVisibleTimelines, which stores the shown ID,
 * while setLevel and addLevelPlaceObject first change the stage renderer's levels. A placement
 * notification, registered in the constructor and removed in the destructor, refreshes the views.
 * Geometry and the main divider are read from the settings at construction and written back on
 * closing.
 */
#include "app/document/VRNWindowController.h"

#include "app/document/VRNDocument.h"
#include "app/outline/VRNExplorer.h"
#include "app/outline/ViewerImages.h"
#include "app/panels/VRNPlacementInspectorController.h"
#include "app/shell/VRNAppDelegate.h"
#include "app/shell/VRNProgressPanelController.h"
#include "app/shell/WindowPlacement.h"
#include "app/stage/VRNStageView.h"
#include "app/timeline/VRNTimelineFrameView.h"
#include "app/timeline/VRNTimelinePane.h"
#include "model/SWFMovie.h"
#include "model/buttons/DefineButton.h"
#include "model/timeline/DefineSprite.h"
#include "model/timeline/PlaceObject.h"
#include "platform/NotificationCenter.h"
#include "ui_VRNDocument.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QSettings>

#include <algorithm>
#include <utility>

namespace {
// One pair of keys serves all document windows, so the window saved last decides how the next one
// opens.
const QString geometryKey = QStringLiteral("DocumentWindow/geometry");
const QString splitKey = QStringLiteral("DocumentWindow/mainSplitView");
} // namespace

VRNWindowController::VRNWindowController(VRNDocument *document) : _document(document) {
    // Closing only hides the window; the object stays alive, and closeEvent still uses its
    // document after accepting the event.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAcceptDrops(true);
    VRNAppDelegate::installMenus(this);
    // Without stored geometry the byte array is empty, restoreGeometry answers false and the
    // default size applies.
    if (!restoreGeometry(QSettings().value(geometryKey).toByteArray()))
        resize(800, 600);
    // A size kept on a larger screen, or at another scale, is cut to this one's.
    fitWindowToScreen(this);
    auto *central = new QWidget(this);
    // The widgets belong to the central widget's tree; the unique pointer owns only the structure
    // that points at them.
    _ui = std::make_unique<Ui::VRNDocument>();
    _ui->setupUi(central);
    setCentralWidget(central);
    _ui->stageView->setWindowController(this);
    // The buttons' ids are the stage's cursor modes.
    const std::pair<QAbstractButton *, const char *> cursorButtons[] = {
        {_ui->selectButton, "arrowTool.png"}, {_ui->handButton, "handCursor.png"}, {_ui->zoomButton, "plusCursor.png"}};
    for (int mode = 0; mode < 3; ++mode) {
        auto [button, image] = cursorButtons[mode];
        // The ids come out as 0 for select, 1 for hand and 2 for zoom, following the order of the
        // table.
        _ui->cursorButtons->setId(button, mode);
        button->setIcon(viewerImage(QString::fromLatin1(image)));
    }
    _ui->stageView->setCursorButtons(_ui->cursorButtons);
    connect(_ui->cursorButtons, &QButtonGroup::idClicked, this, &VRNWindowController::setStageCursor);
    // No button has been clicked yet, so the first cursor has to be set by hand.
    _ui->stageView->resetCursorRects();
    _ui->stageInstanceView->setWindowController(this);
    _ui->timelinePane->setStage(_ui->stageView);
    // The timeline pane starts at 37 + 72 = 109, which is itself a row position: 18 * 6 + 1. A
    // stored state restored below replaces these sizes.
    _ui->mainSplitView->setSizes({kMainSplitMinimum + 18 * 4, 400});
    // Resizing the window keeps the timeline pane's height and leaves the lower pane at least 100 points.
    _ui->mainSplitView->setStretchFactor(0, 0);
    _ui->mainSplitView->setStretchFactor(1, 1);
    _ui->lowerSplitView->setMinimumHeight(100);
    _ui->lowerSplitView->setSizes({200, 600});
    // The divider first snaps to a row and is then held within its limits. In a low splitter the
    // maximum can fall under 37; the inner max raises it again, since std::clamp needs its upper
    // bound to be no smaller than its lower one.
    _ui->mainSplitView->setPositionRule([this](int proposed) {
        int maximum = mainSplitMaximum(_ui->mainSplitView->height(), _ui->timelinePane->grid()->height());
        return std::clamp(mainSplitPosition(proposed), kMainSplitMinimum, std::max(kMainSplitMinimum, maximum));
    });
    // The pane after the divider keeps 200 points: at a width of 800 the divider stops at 600, and
    // below 200 it stops at 0.
    _ui->lowerSplitView->setPositionRule(
        [this](int proposed) { return std::min(proposed, std::max(0, _ui->lowerSplitView->width() - 200)); });
    connect(_ui->symbolsPopUpButton, &QComboBox::activated, this, &VRNWindowController::symbolChosen);
    // This has to follow the default sizes, or they would overwrite the stored divider. An empty
    // or unreadable state is refused and leaves the defaults in place.
    _ui->mainSplitView->restoreState(QSettings().value(splitKey).toByteArray());
    connect(document, &VRNDocument::stageNeedsLayout, _ui->stageView, &VRNStageView::setStage);
    connect(document, &VRNDocument::stageNeedsDisplay, _ui->stageView, qOverload<>(&QWidget::update));
    // Any document's placement change redraws and rebuilds the movie elements: the notification comes from the
    // changed timeline.
    _placementObserver =
        NotificationCenter::defaultCenter().addObserver("PlacementDidChangeNotification", [this](const auto &note) {
            // The model registers its inverses straight with the undo manager: the edit still has to count
            // as the document's change.
            if (isTimelineOfMovie(note.object))
                _document->noteEdit();
            _ui->stageView->update();
            _ui->explorer->explorerReloadData();
            _ui->timelinePane->grid()->update();
        });
}

VRNWindowController::~VRNWindowController() {
    // The callback uses this window and its widgets, so it has to go before the members are
    // destroyed.
    NotificationCenter::defaultCenter().removeObserver(_placementObserver);
}

VRNStageView *VRNWindowController::stageView() const {
    return _ui->stageView;
}

VRNStageInstanceView *VRNWindowController::stageInstanceView() const {
    return _ui->stageInstanceView;
}

QComboBox *VRNWindowController::symbolsPopUpButton() const {
    return _ui->symbolsPopUpButton;
}

VRNSplitView *VRNWindowController::mainSplitView() const {
    return _ui->mainSplitView;
}

VRNTimelinePane *VRNWindowController::timelinePane() const {
    return _ui->timelinePane;
}

VRNExplorer *VRNWindowController::explorer() const {
    return _ui->explorer;
}

// With a splitter 500 high and a grid of 200 the limits are 440 and 237, so the divider stops at
// 237.
int VRNWindowController::mainSplitMaximum(int proposedMaximum, int frameGridHeight) {
    return std::min(proposedMaximum - 60, frameGridHeight + 37);
}

// Drops the fraction, rounds down to a multiple of 18 and adds 1: 150 becomes 18 * 8 + 1 = 145,
// and anything from 36 up to just under 54 gives 37.
int VRNWindowController::mainSplitPosition(double proposed) {
    return 18 * (static_cast<int>(proposed) / 18) + 1;
}

bool VRNWindowController::isTimelineOfMovie(const void *object) const {
    if (!_movie || !object)
        return false;
    // Only addresses are compared. A base class part may lie at another address than the whole
    // object, so both sides have to be SWFTimeline pointers, here and in the library loop.
    if (object == static_cast<const SWFTimeline *>(_movie))
        return true;
    for (const auto &[key, item] : _movie->library())
        if (auto *timeline = dynamic_cast<const SWFTimeline *>(item.get()); timeline && timeline == object)
            return true;
    return false;
}

// Null without a movie, and also when the ID names something that is not a timeline.
SWFTimeline *VRNWindowController::currentTimeline() const {
    return _movie ? dynamic_cast<SWFTimeline *>(_movie->symbolWithID(_currentTimelineID)) : nullptr;
}

// The notification goes out before the stored ID changes, so an observer that asks for
// currentTimeline during the post still gets the previous one. The timeline pane comes last
// because its argument is looked up through the new ID.
void VRNWindowController::setVisibleTimelines(int characterId) {
    NotificationCenter::defaultCenter().postNotificationName(
        "VRNTimelineDidChange", this,
        {{"Timeline", _movie ? _movie->symbolWithID(characterId) : static_cast<SWFTag *>(nullptr)}});
    _currentTimelineID = characterId;
    _ui->stageView->setLevel();
    // The playhead goes to the timeline's current frame and shows it on the stage.
    _ui->timelinePane->setTimeline(currentTimeline());
}

// Levels are removed from the deepest down, so the indexes still to be visited stay valid. With
// three levels and n = 1, indexes 2 and 1 go and the instance at index 0 supplies the timeline to
// show. With n = 0 all levels go and the main timeline, ID 0, returns.
void VRNWindowController::setLevel(int n) {
    StageRenderer &stage = _ui->stageView->renderer();
    stage.unselectPlaceObjects();
    for (int i = stage.level() - 1; i >= n && i >= 0; --i)
        stage.removeLevelPlaceObjectAtIndex(static_cast<size_t>(i));
    setVisibleTimelines(n <= 0 || stage.level() == 0 ? 0 : stage.levelPlaceObjectAtIndex(size_t(n - 1))->characterId());
}

// The level is added before the timelines switch, so the stage already holds it when its view is
// told of the change; the breadcrumb gets the instance last.
void VRNWindowController::addLevelPlaceObject(const std::shared_ptr<PlaceObject> &place) {
    StageRenderer &stage = _ui->stageView->renderer();
    stage.unselectPlaceObjects();
    stage.addLevelPlaceObject(place);
    setVisibleTimelines(place->characterId());
    _ui->stageInstanceView->addPlaceObject(place);
}

void VRNWindowController::hideFloatingPanels() {
    VRNPlacementInspectorController::sharedPlacementInspectorController().setFloatingPanel(false);
}

void VRNWindowController::showFloatingPanels() {
    VRNPlacementInspectorController::sharedPlacementInspectorController().setFloatingPanel(true);
}

// The clicked id is not passed on: the stage view was given the button group itself in the
// constructor.
void VRNWindowController::setStageCursor() {
    _ui->stageView->resetCursorRects();
}

// Entry 0 is the pop-up's fixed first entry and chooses nothing. The others carry their symbol's
// ID as item data, put there by windowDidLoad.
void VRNWindowController::symbolChosen(int index) {
    if (index <= 0 || !_movie)
        return;
    int id = _ui->symbolsPopUpButton->itemData(index).toInt();
    _ui->stageInstanceView->setPlaceObject(dynamic_cast<SWFTimeline *>(_movie->symbolWithID(id)));
}

void VRNWindowController::windowDidLoad() {
    _movie = _document->mainMovie();
    // A revert replaces the movie that the entered levels point into: back to the main timeline.
    StageRenderer &stage = _ui->stageView->renderer();
    // Levels, breadcrumb and timeline ID are all cleared before the views receive the new movie,
    // so none of them still refers to the old one.
    stage.removeAllLevelPlaceObjects();
    stage.timelines().assign(1, {});
    _ui->stageInstanceView->reset();
    _currentTimelineID = 0;
    _ui->stageView->setMovie(_movie);
    _ui->explorer->setMovie(_movie);
    QComboBox *popup = _ui->symbolsPopUpButton;
    // The first entry stays, which keeps symbolChosen's index 0 free. The activated signal comes
    // only from the user, so refilling the list chooses nothing.
    while (popup->count() > 1)
        popup->removeItem(popup->count() - 1);
    std::vector<SWFSymbol *> symbols;
    if (_movie)
        for (const auto &[key, item] : _movie->library())
            if (dynamic_cast<DefineSprite *>(item.get()) || dynamic_cast<DefineButton *>(item.get()))
                symbols.push_back(static_cast<SWFSymbol *>(item.get()));
    // Sorting by ID makes the list's order independent of how the library is iterated.
    std::sort(symbols.begin(), symbols.end(), [](auto *a, auto *b) { return a->ID() < b->ID(); });
    for (SWFSymbol *s : symbols)
        popup->addItem(viewerIcon(QString::fromStdString(s->icon())), QString::fromStdString(s->name()), s->ID());
    // The list is as wide as its names beside their icons, however narrow the button.
    popup->view()->setMinimumWidth(popup->view()->sizeHintForColumn(0));
    // The ID was set to 0 above, so this is the main timeline, or none without a movie.
    _ui->timelinePane->setTimeline(currentTimeline());
    showFirstLayers();
    VRNProgressPanelController::sharedProgressController().setStatus(QString(), 100);
    // The mapping window is modal: let the movie's own window be there behind it.
    if (!isVisible())
        show();
    VRNAppDelegate::showFontMapping(this);
}

void VRNWindowController::showFirstLayers() {
    const int layers = _movie ? static_cast<int>(_movie->layerCount()) : 0;
    // A movie of 10 layers asks for 6 rows; one without layers, or no movie at all, asks for 1.
    const int wanted = _ui->timelinePane->heightShowingRows(std::clamp(layers, 1, kShownLayers));
    QList<int> sizes = _ui->mainSplitView->sizes();
    // A divider kept lower from an earlier run stays.
    if (sizes.size() != 2 || sizes[0] >= wanted)
        return;
    const int total = sizes[0] + sizes[1];
    // The lower pane gives up the height: sizes of 109 and 400 with 150 wanted become 150 and 359.
    // It is never asked to take less than 100.
    _ui->mainSplitView->setSizes({wanted, std::max(total - wanted, 100)});
}

void VRNWindowController::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    // Once shown, the frame's decorations are known and count against the screen too.
    if (!event->spontaneous() && !std::exchange(_fittedShown, true))
        fitWindowToScreen(this);
    VRNAppDelegate::documentWindowShown(this);
}

void VRNWindowController::closeEvent(QCloseEvent *event) {
    // Ignoring the event keeps the window open when the document refuses to close. Otherwise the
    // layout is saved before the document closes.
    if (!_document->canClose()) {
        event->ignore();
        return;
    }
    saveWindowGeometry();
    event->accept();
    _document->close();
}

void VRNWindowController::saveWindowGeometry() const {
    QSettings().setValue(geometryKey, saveGeometry());
    QSettings().setValue(splitKey, _ui->mainSplitView->saveState());
}

void VRNWindowController::dragEnterEvent(QDragEnterEvent *event) {
    // Qt delivers the drop only if the drag was accepted on entering, so both handlers are needed.
    VRNAppDelegate::acceptDrag(event);
}

void VRNWindowController::dropEvent(QDropEvent *event) {
    VRNAppDelegate::openDropped(event);
}
