/*
 * Builds the column of layer rows and ties each row's eye button to its layer. setTimeline stores
 * the timeline, and setLayers replaces the rows with one widget per sorted layer. The rows are
 * kept only as direct children of the column, so lookup, count and resizing go by the child list.
 * Toggling an eye writes the hidden flag to the layer first and then has the stage, if there is
 * one, set its display list. A row takes the stage pointer when it is built, so the stage must be
 * set before the rows are.
 */
#include "app/timeline/VRNTimelineLayerView.h"

#include "app/outline/OutlineTree.h"
#include "app/outline/ViewerImages.h"
#include "app/timeline/TimelineStage.h"
#include "app/timeline/VRNTimelineFrameView.h"
#include "model/timeline/SWFTimeline.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QToolButton>

namespace {

constexpr int kRowHeight = VRNTimelineFrameView::LayerHeight;

} // namespace

VRNLayerView::VRNLayerView(QWidget *parent, TimelineStage *stage)
    : QWidget(parent), _textField(new QLabel(this)), _stage(stage) {
    // Qt does not erase the background with this set, so paintEvent has to cover the whole row;
    // its first white fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The row is laid out bottom-up: the field stands 1 point below the row's top edge.
    _textField->setGeometry(20, 1, 100, 18);
    _textField->setTextInteractionFlags(Qt::NoTextInteraction);
    QFont font = _textField->font();
    font.setPointSizeF(10);
    _textField->setFont(font);
}

QString VRNLayerView::layerName() const {
    if (!_layer || _layer->depth() == -1)
        return {};
    return QString::fromStdString(layerNameForDepth(_layer->depth()));
}

void VRNLayerView::setLayer(ZezazLayer *layer) {
    _layer = layer;
    _textField->setText(layerName());
}

void VRNLayerView::setHideButtonState(bool hidden) {
    delete _hideButton;
    _hideButton = new QToolButton(this);
    _hideButton->setGeometry(154, 2, 16, 14);
    _hideButton->setAutoRaise(true);
    _hideButton->setCheckable(true);
    QIcon icon;
    icon.addPixmap(viewerImage("eye.tif"), QIcon::Normal, QIcon::Off);
    icon.addPixmap(viewerImage("off.tif"), QIcon::Normal, QIcon::On);
    _hideButton->setIcon(icon);
    _hideButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    _hideButton->setChecked(hidden);
    // Connected after setChecked, so that restoring the state does not run hideLayer and touch the
    // stage.
    connect(_hideButton, &QToolButton::toggled, this, &VRNLayerView::hideLayer);
    _hideButton->show();
}

void VRNLayerView::hideLayer() {
    if (_layer)
        _layer->setHidden(_hideButton && _hideButton->isChecked());
    update();
    if (_stage)
        _stage->setDisplayListAt(-1);
}

void VRNLayerView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const double w = width();
    painter.fillRect(rect(), Qt::white);
    painter.fillRect(QRectF(0, 1, w, 16), QColor::fromRgbF(0.85f, 0.85f, 0.85f));
    // Bottom-up in the design: the grey line is the lower edge, the white one the upper.
    painter.setPen(QPen(QColor::fromRgbF(0.5f, 0.5f, 0.5f), 1));
    // Half coordinates centre the 1-point pen on a pixel row: 17.5 fills row 17, the last of the
    // 18, and 0.5 fills row 0.
    painter.drawLine(QPointF(0.5, 17.5), QPointF(w - 0.5, 17.5));
    painter.setPen(QPen(Qt::white, 1));
    painter.drawLine(QPointF(0.5, 0.5), QPointF(w - 0.5, 0.5));
    painter.drawPixmap(QRectF(0, 1, 25, 15), viewerImage("layer.tif"), QRectF(0, 0, 25, 15));
}

VRNTimelineLayerView::VRNTimelineLayerView(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void VRNTimelineLayerView::setTimeline(SWFTimeline *timeline) {
    _timeline = timeline;
    setLayers();
}

void VRNTimelineLayerView::setLayers() {
    // This list is a copy, so deleting rows, which takes them out of the parent, does not disturb
    // the loop.
    const auto children = findChildren<VRNLayerView *>(Qt::FindDirectChildrenOnly);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        delete *it;
    if (_timeline) {
        const auto &layers = _timeline->sortedLayers();
        for (size_t i = 0; i < layers.size(); ++i) {
            auto *row = new VRNLayerView(this, _stage);
            row->setGeometry(0, kRowHeight * static_cast<int>(i), width(), kRowHeight);
            row->setLayer(layers[i]);
            row->setHideButtonState(layers[i]->hidden());
            row->show();
        }
    }
    update();
}

// Child order is creation order, hence layer order, as long as no row is raised or lowered; an
// index out of range gives null.
VRNLayerView *VRNTimelineLayerView::row(int i) const {
    const auto rows = findChildren<VRNLayerView *>(Qt::FindDirectChildrenOnly);
    return i >= 0 && i < rows.size() ? rows[i] : nullptr;
}

int VRNTimelineLayerView::rowCount() const {
    return static_cast<int>(findChildren<VRNLayerView *>(Qt::FindDirectChildrenOnly).size());
}

void VRNTimelineLayerView::scrollToY(int y) {
    // With y at 36 the top goes to -36, and the third row, which starts at 2 * 18, meets the
    // clip's upper edge.
    move(x(), -y);
    update();
}

void VRNTimelineLayerView::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
}

void VRNTimelineLayerView::resizeEvent(QResizeEvent *) {
    for (VRNLayerView *row : findChildren<VRNLayerView *>(Qt::FindDirectChildrenOnly))
        row->resize(width(), kRowHeight);
}
