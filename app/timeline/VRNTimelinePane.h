#pragma once

#include <QWidget>

class QScrollArea;
class SWFTimeline;
class TimelineStage;
class VRNRulerView;
class VRNTimelineFrameView;
class VRNTimelineLayerView;

// The timeline part of a document window: the ruler above the frame grid, the layer column at its left. The grid
// scrolls; the ruler and the column follow it, and scrolling stops only at whole frames and rows.
class VRNTimelinePane : public QWidget {
    Q_OBJECT
public:
    static constexpr int LayerColumnWidth = 175;
    static constexpr int PageScroll = 8;

    explicit VRNTimelinePane(QWidget *parent = nullptr);

    // The stage the views drive; none until the window has one.
    void setStage(TimelineStage *stage);
    // Shows the timeline, its playhead at its current frame.
    void setTimeline(SWFTimeline *timeline);

    [[nodiscard]] VRNRulerView *ruler() const { return _ruler; }
    [[nodiscard]] VRNTimelineFrameView *grid() const { return _grid; }
    [[nodiscard]] VRNTimelineLayerView *layers() const { return _layers; }
    [[nodiscard]] QScrollArea *gridScrollArea() const { return _gridArea; }
    // The pane's height that shows that many rows whole above the grid's horizontal scroll bar.
    [[nodiscard]] int heightShowingRows(int rows) const;

signals:
    // The playhead moved to the frame index (from 0).
    void frameChosen(int frame);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void snapScroll();
    // The grid fills at least what its scroll area shows, and never shrinks.
    void fitGridToViewport();

    VRNRulerView *_ruler;
    VRNTimelineFrameView *_grid;
    VRNTimelineLayerView *_layers;
    QWidget *_layerClip;
    QScrollArea *_gridArea;
};
