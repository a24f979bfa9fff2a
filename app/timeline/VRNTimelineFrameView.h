#pragma once

#include <QPixmap>
#include <QWidget>

#include <vector>

class SWFTimeline;
class TimelineStage;
class VRNRulerView;
class VRNTimelineLayerView;

// The playhead line across the frame grid; presses go through it to the grid.
class VRNThinMarker : public QWidget {
    Q_OBJECT
public:
    explicit VRNThinMarker(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The frame grid: one column of 8 points per frame, one row of 18 points per layer, top layer first; every key frame
// is a cell reaching to the next key frame. A press on a cell shows that instance alone on the stage, selected.
class VRNTimelineFrameView : public QWidget {
    Q_OBJECT
public:
    static constexpr int FrameWidth = 8;
    static constexpr int LayerHeight = 18;

    explicit VRNTimelineFrameView(QWidget *parent = nullptr);

    // The views the grid keeps sized and scrolled with it, and the stage it drives; any may be none.
    void setCompanions(VRNRulerView *ruler, VRNTimelineLayerView *layers, TimelineStage *stage);
    void setTimeline(SWFTimeline *timeline);
    [[nodiscard]] SWFTimeline *timeline() const { return _timeline; }
    // Sizes the grid, the ruler, the layer column and the playhead line; the grid never shrinks.
    void setFrames();
    // Moves the playhead line to the column that starts at x.
    void setMarker(int x);
    [[nodiscard]] VRNThinMarker *marker() const { return _marker; }
    // The proposed visible rectangle snapped to whole frames and rows; ruler and layer column follow it.
    QRect adjustScroll(const QRect &proposed);
    // Scrolls the scroll area the grid stands in (or, outside one, only its companions) to show the point first.
    void scrollToPoint(QPoint point);

    [[nodiscard]] int framesWidth() const { return _width; }
    [[nodiscard]] int layersHeight() const { return _height; }
    // The label and anchor flags of the last draw, with their tooltips.
    struct Flag {
        QRect rect;
        QString toolTip;
    };
    [[nodiscard]] const std::vector<Flag> &flags() const { return _flags; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    void drawGridRect(QPainter &painter, const QRectF &rect);

    SWFTimeline *_timeline = nullptr;
    VRNThinMarker *_marker;
    QPixmap _instanceframe, _instanceframe_neg, _emptyframe, _emptyframe_neg, _actionframe, _actionframe_neg,
        _labelflag, _anchorflag;
    int _height = 0;
    int _width = 0;
    VRNRulerView *_ruler = nullptr;
    VRNTimelineLayerView *_layers = nullptr;
    TimelineStage *_stage = nullptr;
    std::vector<Flag> _flags;
};
