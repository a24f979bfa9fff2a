/*
 * Turns presses and drags on the ruler into a frame index and shows that frame. Both routes end in
 * the handle's setPosition: a ruler press gets there through setMarkerToFrame, a drag directly,
 * and from there the stage, the grid's marker line and the signal's listeners are told. Positions
 * are pixels in ruler coordinates, frames count from 0. Until setCompanions supplies the stage and
 * grid, both are null and are skipped.
 */
#include "app/timeline/VRNRulerView.h"

#include "app/timeline/TimelineStage.h"
#include "app/timeline/VRNTimelineFrameView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kFrameWidth = VRNTimelineFrameView::FrameWidth;

// The ruler is drawn bottom-up: its ticks rise from the lower edge.
double fromBottom(double y) {
    return VRNRulerView::Height - y;
}

} // namespace

VRNMarkerView::VRNMarkerView(VRNRulerView *ruler) : QWidget(ruler), _ruler(ruler) {
    setGeometry(0, 0, 9, VRNRulerView::Height);
}

void VRNMarkerView::setPosition(int x) {
    move(x, y());
    int frame = x / kFrameWidth;
    if (TimelineStage *stage = _ruler->stage())
        stage->setDisplayListAt(frame);
    setToolTip(QStringLiteral("Frame %1").arg(frame + 1));
    if (VRNTimelineFrameView *grid = _ruler->grid())
        grid->setMarker(x);
    _ruler->update();
    emit frameChosen(frame);
}

void VRNMarkerView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    QRectF box(0.5, 0.5, 8, 19);
    painter.fillRect(box, QColor::fromRgbF(1, 0, 0, 0.5));
    painter.setPen(QPen(Qt::red, 1));
    painter.drawRect(box);
}

// Accepting keeps the press from going on to the ruler, whose own handler would move the playhead.
void VRNMarkerView::mousePressEvent(QMouseEvent *event) {
    event->accept();
}

void VRNMarkerView::mouseMoveEvent(QMouseEvent *event) {
    if (!(event->buttons() & Qt::LeftButton))
        return;
    QRect v = _ruler->visibleRect();
    QPointF p = mapTo(_ruler, event->position());
    int s = kFrameWidth * static_cast<int>(p.x() * 0.125);
    // Left edge of the last column that fits whole: for a shown part from 0 to 100, 92 * 0.125
    // gives column 11, so 88.
    int last = kFrameWidth * static_cast<int>((v.x() + v.width() - 8) * 0.125);
    int target = s;
    auto scroll = [this](int x) {
        if (VRNTimelineFrameView *grid = _ruler->grid())
            grid->scrollToPoint(QPoint(x, 0));
        else
            _ruler->scrollToX(x);
    };
    // Past an edge, each mouse move scrolls one column. The target comes from v, measured before
    // the scroll, so the handle stays inside the newly shown part.
    if (v.x() > s) {
        scroll(v.x() - kFrameWidth);
        target = v.x();
    } else if (s >= last) {
        scroll(v.x() + kFrameWidth);
        target = last;
    }
    if (target != this->x())
        setPosition(target);
}

void VRNMarkerView::mouseReleaseEvent(QMouseEvent *) {
    // Shows the frame even when the press moved nothing, as a drag calls setPosition only on a
    // change of column.
    if (TimelineStage *stage = _ruler->stage())
        stage->setDisplayListAt(x() / kFrameWidth);
    _ruler->update();
}

VRNRulerView::VRNRulerView(QWidget *parent) : QWidget(parent), _marker(new VRNMarkerView(this)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(width(), Height);
}

void VRNRulerView::setCompanions(VRNTimelineFrameView *grid, TimelineStage *stage) {
    _grid = grid;
    _stage = stage;
}

void VRNRulerView::setMarkerToFrame(int frame) {
    _marker->setPosition(kFrameWidth * frame);
}

void VRNRulerView::scrollToX(int x) {
    move(-x, this->y());
    update();
}

QRect VRNRulerView::visibleRect() const {
    if (!parentWidget())
        return rect();
    return QRect(-pos(), parentWidget()->size()).intersected(rect());
}

void VRNRulerView::paintEvent(QPaintEvent *event) {
    const QRect r = event->rect();
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, width(), Height), Qt::white);
    QPainterPath ticks;
    QFont font = this->font();
    font.setPointSizeF(9);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int o = 0; o < r.width(); o += kFrameWidth) {
        double x = r.x() + o + 0.5;
        // The column's right edge, which gives its 1-based number: the column at 32 yields 40 and
        // a long tick, the one at 72 yields 80 and the number 10.
        int n = r.x() + o + 8;
        ticks.moveTo(x, fromBottom(0));
        ticks.lineTo(x, fromBottom(n % 40 == 0 ? 7 : 5));
        if (o != 0 && n % 80 == 0) {
            // The 1-based number of the column starting at x, its baseline 9 points up.
            painter.drawText(QPointF(x, fromBottom(9)), QString::number(n / kFrameWidth));
        }
    }
    painter.strokePath(ticks, QPen(Qt::gray, 1));
}

void VRNRulerView::mousePressEvent(QMouseEvent *event) {
    setMarkerToFrame(static_cast<int>(event->position().x() * 0.125));
}
