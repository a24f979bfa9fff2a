#pragma once

#include "app/stage/StageRenderer.h"
#include "app/timeline/TimelineStage.h"

#include <QCursor>
#include <QImage>
#include <QPointF>
#include <QWidget>

class QButtonGroup;
class QScrollArea;
class VRNWindowController;

// The stage of a document window: the margin, the movie's stage and the levels drawn by the stage renderer,
// with the badges painted over them. A click on a badge of the top level enters its instance. The timeline views
// drive its top level. The cursor buttons choose what a press does: select an instance, pan, or zoom around the
// pressed point (out with Shift); Delete removes the selected instances.
class VRNStageView : public QWidget, public TimelineStage {
    Q_OBJECT
public:
    enum CursorMode { SelectMode = 0, HandMode = 1, ZoomMode = 2 };
    // The cursors' hot spot in their images.
    static constexpr int kCursorHotSpot = 7;

    explicit VRNStageView(QWidget *parent = nullptr);
    ~VRNStageView() override;
    void setWindowController(VRNWindowController *controller) { _controller = controller; }
    // The buttons whose checked id is the cursor mode.
    void setCursorButtons(QButtonGroup *buttons) { _cursorButtons = buttons; }
    [[nodiscard]] QButtonGroup *cursorButtons() const { return _cursorButtons; }
    // The checked button's id; -1 when none.
    [[nodiscard]] int cursorMode() const;
    // Sets the cursor of the mode: the arrow, the hand, or the magnifier (minus while Shift is down).
    void resetCursorRects();
    // Whether Shift was last seen down in zoom mode; shared by every stage, as it picks the zoom cursor.
    static bool shiftDown;

    // Zooms by the factor around the view point, which stays under the mouse; refused past the limits.
    void zoomToPoint(QPointF point, float factor);
    // The top left of the shown part of the view, in view coordinates.
    [[nodiscard]] QPoint visibleOrigin() const;
    void unselectPlaceObjects();

    [[nodiscard]] StageRenderer &renderer() { return _renderer; }
    void setMovie(SWFMovie *movie);
    // Fits the view to the movie's size at the zoom and scrolls the stage's origin into view.
    void setStage();
    // Fills the top level's list from the shown timeline's frame (-1: its current frame).
    void setDisplayListAt(int index) override;
    const SWFTimeline::DisplayList &currentDisplayList() override { return _renderer.currentDisplayList(); }
    void addObjectToDisplayList(const std::shared_ptr<ZezazFrame> &entry, Qt::KeyboardModifiers modifiers) override;
    void removeUnselectedFromDisplayList() override;
    void removeAllFromDisplayList() override;
    void setLevel() { _renderer.setLevel(); }
    void setStageToSprite(int characterId, const std::shared_ptr<PlaceObject> &place);

    // The symbol's bounds drawn at one pixel per stage pixel (scaled down past 8192 pixels); null when empty.
    QImage imageForSymbol(const SWFSymbol &symbol);
    // The glyph's first path filled black with a margin of 5; null without paths.
    static QImage imageForGlyph(const ZezazShape &glyph);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    [[nodiscard]] QScrollArea *scrollArea() const;
    void scrollTo(QPoint origin);
    void resizeToFrame(Size size);
    // Shift pressed or released while zooming switches the cursor.
    void flagsChanged(QKeyEvent *event);

    // Redraws the stage and the grid, which marks the selected cells.
    void selectionDidChange();
    void paintBadge(QPainter &painter, const StageRenderer::Badge &badge);

    VRNWindowController *_controller = nullptr;
    QButtonGroup *_cursorButtons = nullptr;
    QCursor _handCursor, _plusCursor, _minusCursor;
    // Where the last press or drag event of a pan was, on the screen: the view moves under the mouse.
    QPointF _lastPanPosition;
    StageRenderer _renderer;
    uint64_t _preferencesObserver = 0;
};
