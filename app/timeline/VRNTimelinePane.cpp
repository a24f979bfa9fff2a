#include "app/timeline/VRNTimelinePane.h"

#include "app/timeline/VRNRulerView.h"
#include "app/timeline/VRNTimelineFrameView.h"
#include "app/timeline/VRNTimelineLayerView.h"
#include "model/timeline/SWFTimeline.h"

#include <QEvent>
#include <QGridLayout>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

VRNTimelinePane::VRNTimelinePane(QWidget *parent) : QWidget(parent) {
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Ruler and column stand in plain parents that clip them; they move within them as the grid scrolls.
    auto *rulerClip = new QWidget(this);
    rulerClip->setFixedHeight(VRNRulerView::Height);
    _ruler = new VRNRulerView(rulerClip);
    // The column's clip ends where the grid's viewport ends, so that no row shows beside the grid's scroll bar
    // when its cells are under it; the layout only keeps its place.
    auto *layerPlace = new QWidget(this);
    layerPlace->setFixedWidth(LayerColumnWidth);
    _layerClip = new QWidget(this);
    auto *layerClip = _layerClip;
    _layers = new VRNTimelineLayerView(layerClip);
    _layers->resize(LayerColumnWidth, _layers->height());
    _gridArea = new QScrollArea(this);
    _gridArea->setFrameShape(QFrame::NoFrame);
    _grid = new VRNTimelineFrameView;
    _gridArea->setWidget(_grid);
    _gridArea->setWidgetResizable(false);
    _gridArea->horizontalScrollBar()->setSingleStep(VRNTimelineFrameView::FrameWidth);
    _gridArea->verticalScrollBar()->setSingleStep(VRNTimelineFrameView::LayerHeight);
    _grid->setCompanions(_ruler, _layers, nullptr);
    _ruler->setCompanions(_grid, nullptr);
    layout->addWidget(new QWidget(this), 0, 0);
    layout->addWidget(rulerClip, 0, 1);
    layout->addWidget(layerPlace, 1, 0);
    layout->addWidget(_gridArea, 1, 1);
    _gridArea->setAttribute(Qt::WA_MacShowFocusRect, false);
    for (QScrollBar *bar : {_gridArea->horizontalScrollBar(), _gridArea->verticalScrollBar()}) {
        connect(bar, &QScrollBar::valueChanged, this, &VRNTimelinePane::snapScroll);
        // A page is one frame: the scroll area sets the bars' page step to the view's size on every layout, so
        // the page actions are corrected as they happen.
        connect(bar, &QScrollBar::actionTriggered, bar, [bar](int action) {
            if (action == QAbstractSlider::SliderPageStepAdd)
                bar->setSliderPosition(bar->value() + PageScroll);
            else if (action == QAbstractSlider::SliderPageStepSub)
                bar->setSliderPosition(bar->value() - PageScroll);
        });
    }
    connect(_ruler->marker(), &VRNMarkerView::frameChosen, this, &VRNTimelinePane::frameChosen);
    _gridArea->viewport()->installEventFilter(this);
    _gridArea->installEventFilter(this);
}

void VRNTimelinePane::setStage(TimelineStage *stage) {
    _grid->setCompanions(_ruler, _layers, stage);
    _ruler->setCompanions(_grid, stage);
    _layers->setStage(stage);
}

void VRNTimelinePane::setTimeline(SWFTimeline *timeline) {
    _grid->setTimeline(timeline);
    _layers->setTimeline(timeline);
    if (timeline)
        _ruler->setMarkerToFrame(timeline->currentFrame());
}

void VRNTimelinePane::snapScroll() {
    QScrollBar *h = _gridArea->horizontalScrollBar();
    QScrollBar *v = _gridArea->verticalScrollBar();
    QRect snapped = _grid->adjustScroll(
        QRect(h->value(), v->value(), _gridArea->viewport()->width(), _gridArea->viewport()->height()));
    // Setting a snapped value comes back here once and then stays.
    if (snapped.x() != h->value())
        h->setValue(snapped.x());
    if (snapped.y() != v->value())
        v->setValue(snapped.y());
}

bool VRNTimelinePane::eventFilter(QObject *watched, QEvent *event) {
    const bool area = watched == _gridArea || watched == _gridArea->viewport();
    if (area && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        if (watched != _gridArea)
            fitGridToViewport();
        QWidget *viewport = _gridArea->viewport();
        _layerClip->setGeometry(0, viewport->mapTo(this, QPoint()).y(), LayerColumnWidth, viewport->height());
    }
    return QWidget::eventFilter(watched, event);
}

int VRNTimelinePane::heightShowingRows(int rows) const {
    QScrollBar *bar = _gridArea->horizontalScrollBar();
    return VRNRulerView::Height + rows * VRNTimelineFrameView::LayerHeight + bar->sizeHint().height();
}

void VRNTimelinePane::fitGridToViewport() {
    QSize shown = _gridArea->viewport()->size();
    _grid->resize(std::max(_grid->width(), shown.width()), std::max(_grid->height(), shown.height()));
    _grid->setFrames();
}
