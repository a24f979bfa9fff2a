#pragma once

#include <QMainWindow>

#include <cstdint>
#include <memory>

class PlaceObject;
class QComboBox;
class SWFMovie;
class SWFTimeline;
class VRNDocument;
class VRNExplorer;
class VRNSplitView;
class VRNStageInstanceView;
class VRNStageView;
class VRNTimelinePane;

namespace Ui {
class VRNDocument;
}

// The window of one document: the stage with its breadcrumb and symbol pop-up, the timeline pane and the
// outline in three splitters. It decides which timeline the window shows and keeps the stage's levels and the
// breadcrumb in step.
class VRNWindowController : public QMainWindow {
    Q_OBJECT
public:
    explicit VRNWindowController(VRNDocument *document);
    ~VRNWindowController() override;

    [[nodiscard]] VRNDocument *document() const { return _document; }
    // The movie the window was built from.
    [[nodiscard]] SWFMovie *movie() const { return _movie; }
    // Builds the window from the document's current movie; sent after every load.
    void windowDidLoad();

    [[nodiscard]] VRNStageView *stageView() const;
    [[nodiscard]] VRNStageInstanceView *stageInstanceView() const;
    [[nodiscard]] QComboBox *symbolsPopUpButton() const;
    [[nodiscard]] VRNSplitView *mainSplitView() const;
    [[nodiscard]] VRNTimelinePane *timelinePane() const;
    [[nodiscard]] VRNExplorer *explorer() const;
    // The shown timeline: the movie for 0, else the sprite or button of that ID.
    [[nodiscard]] SWFTimeline *currentTimeline() const;
    [[nodiscard]] int currentTimelineID() const { return _currentTimelineID; }
    void setVisibleTimelines(int characterId);
    // Leaves every level above n.
    void setLevel(int n);
    // Enters the instance as a new level.
    void addLevelPlaceObject(const std::shared_ptr<PlaceObject> &place);
    // The cursor buttons' action: the stage takes the cursor of the chosen mode.
    void setStageCursor();

    // Keeps the window's size, place and divider for the next window; sent when it closes and at quit.
    void saveWindowGeometry() const;

    // The floating inspector stops floating while a save panel is up, and floats again afterwards.
    static void hideFloatingPanels();
    static void showFloatingPanels();

    // Where the main splitter's divider may go: at least 37, at most the frame grid's height + 37 and 60 short
    // of the proposed maximum, and on whole rows of 18 points.
    static constexpr int kMainSplitMinimum = 37;
    // A movie's first layers up to this many show whole in the timeline pane when the window opens.
    static constexpr int kShownLayers = 6;
    [[nodiscard]] static int mainSplitMaximum(int proposedMaximum, int frameGridHeight);
    [[nodiscard]] static int mainSplitPosition(double proposed);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void symbolChosen(int index);
    // Lowers the main divider until the first layers show whole.
    void showFirstLayers();
    // Whether a notification's object is the movie or one of its sprites and buttons.
    [[nodiscard]] bool isTimelineOfMovie(const void *object) const;

    VRNDocument *_document;
    SWFMovie *_movie = nullptr;
    std::unique_ptr<Ui::VRNDocument> _ui;
    int _currentTimelineID = 0;
    uint64_t _placementObserver = 0;
    bool _fittedShown = false;
};
