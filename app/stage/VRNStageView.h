#pragma once

#include "app/stage/StageRenderer.h"
#include "app/timeline/TimelineStage.h"

#include <QImage>
#include <QWidget>

class VRNWindowController;

// The stage of a document window: the margin, the movie's stage and the levels drawn by the stage renderer,
// with the badges painted over them. A click on a badge of the top level enters its instance. The timeline views
// drive its top level.
class VRNStageView : public QWidget, public TimelineStage {
    Q_OBJECT
public:
    explicit VRNStageView(QWidget *parent = nullptr);
    void setWindowController(VRNWindowController *controller) { _controller = controller; }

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

private:
    // Redraws the stage and the grid, which marks the selected cells.
    void selectionDidChange();
    void paintBadge(QPainter &painter, const StageRenderer::Badge &badge);

    VRNWindowController *_controller = nullptr;
    StageRenderer _renderer;
};
