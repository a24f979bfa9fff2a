#pragma once

#include <QWidget>

class QLabel;
class QToolButton;
class SWFTimeline;
class TimelineStage;
class ZezazLayer;

// One row of the layer column: the layer's name and the eye that hides its instances on the stage.
class VRNLayerView : public QWidget {
    Q_OBJECT
public:
    VRNLayerView(QWidget *parent, TimelineStage *stage);

    void setLayer(ZezazLayer *layer);
    [[nodiscard]] ZezazLayer *layer() const { return _layer; }
    void setHideButtonState(bool hidden);
    [[nodiscard]] QToolButton *hideButton() const { return _hideButton; }
    [[nodiscard]] QString layerName() const;
    // Hides or shows the layer as the eye says; not undoable.
    void hideLayer();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ZezazLayer *_layer = nullptr;
    QLabel *_textField;
    QToolButton *_hideButton = nullptr;
    TimelineStage *_stage;
};

// The layer column beside the grid: one row of 18 points per layer, top layer first.
class VRNTimelineLayerView : public QWidget {
    Q_OBJECT
public:
    explicit VRNTimelineLayerView(QWidget *parent = nullptr);

    void setStage(TimelineStage *stage) { _stage = stage; }
    void setTimeline(SWFTimeline *timeline);
    // Rebuilds the rows from the timeline's layers.
    void setLayers();
    [[nodiscard]] VRNLayerView *row(int i) const;
    [[nodiscard]] int rowCount() const;
    // Shows the column from y on, within the parent that clips it.
    void scrollToY(int y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    SWFTimeline *_timeline = nullptr;
    TimelineStage *_stage = nullptr;
};
