#pragma once

#include <QWidget>

#include <functional>

class TimelineStage;
class VRNRulerView;
class VRNTimelineFrameView;

// The playhead handle on the ruler. Moving it shows that frame on the stage.
class VRNMarkerView : public QWidget {
    Q_OBJECT
public:
    explicit VRNMarkerView(VRNRulerView *ruler);

    // Moves the handle to the column starting at x and shows that frame.
    void setPosition(int x);

signals:
    // The frame index (from 0) the handle now stands on.
    void frameChosen(int frame);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    VRNRulerView *_ruler;
};

// The frame ruler over the grid, 20 points high: a tick per frame, longer every fifth, the number of every tenth.
// Pressing it moves the playhead there.
class VRNRulerView : public QWidget {
    Q_OBJECT
public:
    static constexpr int Height = 20;

    explicit VRNRulerView(QWidget *parent = nullptr);

    void setCompanions(VRNTimelineFrameView *grid, TimelineStage *stage);
    [[nodiscard]] VRNTimelineFrameView *grid() const { return _grid; }
    [[nodiscard]] TimelineStage *stage() const { return _stage; }
    [[nodiscard]] VRNMarkerView *marker() const { return _marker; }
    void setMarkerToFrame(int frame);
    // Shows the ruler from x on, within the parent that clips it.
    void scrollToX(int x);
    // The part of the ruler its parent shows.
    [[nodiscard]] QRect visibleRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    VRNMarkerView *_marker;
    VRNTimelineFrameView *_grid = nullptr;
    TimelineStage *_stage = nullptr;
};
