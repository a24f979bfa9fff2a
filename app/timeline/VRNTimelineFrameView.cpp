/*
 * Draws a timeline as a grid, one row per layer and one column per frame, and turns clicks and
 * keys on it into selection changes on the stage. setTimeline leads to setFrames, which sizes the
 * grid and its companions, the ruler and the layer list, so that all three scroll together.
 * Painting does more than draw: it stores each frame's rectangle in the frame, which mouse presses
 * are later tested against, and collects the label flags that the tool tips look up. So both
 * depend on a paint having come first.
 */
#include "app/timeline/VRNTimelineFrameView.h"

#include "app/outline/ViewerImages.h"
#include "app/stage/QPainterCanvas.h"
#include "app/timeline/TimelineStage.h"
#include "app/timeline/VRNRulerView.h"
#include "app/timeline/VRNTimelineLayerView.h"
#include "model/ControlTags.h"
#include "model/SWFMovie.h"
#include "model/sound/DefineSound.h"
#include "model/sound/SoundStreamHead.h"
#include "model/sound/StartSound.h"
#include "model/sound/ZezazSound.h"
#include "model/timeline/PlaceObject.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>

#include <cmath>

namespace {

// The frame's placement if it masks other layers, otherwise null. A clip depth of 0 means that it
// clips nothing.
const PlaceObject *masking(const ZezazFrame &frame) {
    const auto *place = dynamic_cast<const PlaceObject *>(frame.object().get());
    return place && place->isKindOfType(26) && place->clipDepth() != 0 ? place : nullptr;
}

// Gives -1 for a frame whose object is missing or is not a placement; painting then picks the
// empty dot.
int characterIdOf(const ZezazFrame &frame) {
    const auto *place = dynamic_cast<const PlaceObject *>(frame.object().get());
    return place ? place->characterId() : -1;
}

QRectF toQRect(const Rect &r) {
    return {r.origin.x, r.origin.y, r.size.width, r.size.height};
}

} // namespace

VRNThinMarker::VRNThinMarker(QWidget *parent) : QWidget(parent) {
    // Presses on the thin line fall through to the grid beneath it, so the column under the
    // playhead can still be clicked.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VRNThinMarker::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::red);
}

VRNTimelineFrameView::VRNTimelineFrameView(QWidget *parent)
    : QWidget(parent), _marker(new VRNThinMarker(this)), _instanceframe(viewerImage("instanceframe.tif")),
      _instanceframe_neg(viewerImage("instanceframe_neg.tif")), _emptyframe(viewerImage("emptyframe.tif")),
      _emptyframe_neg(viewerImage("emptyframe_neg.tif")), _actionframe(viewerImage("actionframe.tif")),
      _actionframe_neg(viewerImage("actionframe_neg.tif")), _labelflag(viewerImage("labelflag.tif")),
      _anchorflag(viewerImage("anchorflag.tif")) {
    // The line stands 3 pixels into its column, the same offset setMarker adds. The height is
    // provisional until setFrames stretches it over the grid.
    _marker->setGeometry(3, 0, 1, 72);
    // Qt does not clear the background for an opaque widget, so paintEvent must fill the whole
    // repainted area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without a focus policy that takes clicks and Tab, the Delete key would not reach
    // keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
}

void VRNTimelineFrameView::setCompanions(VRNRulerView *ruler, VRNTimelineLayerView *layers, TimelineStage *stage) {
    _ruler = ruler;
    _layers = layers;
    _stage = stage;
}

void VRNTimelineFrameView::setTimeline(SWFTimeline *timeline) {
    _timeline = timeline;
    setFrames();
}

void VRNTimelineFrameView::setFrames() {
    if (!_timeline)
        return;
    // Comes before the frame count and the layers are read for the size.
    _timeline->initObjects();
    _width = _timeline->frameCount() * FrameWidth;
    _height = static_cast<int>(_timeline->sortedLayers().size()) * LayerHeight;
    // The view grows but never shrinks here: 100 frames of 8 pixels in a view 600 wide give 808,
    // one spare column included, while a shorter timeline keeps the 600. paintEvent fills the
    // surplus with an empty grid.
    int w = _width > width() ? _width + FrameWidth : width();
    int h = _height > height() ? _height : height();
    // The layer list gets the grid's height and the ruler its width, so that the same scroll
    // offset shows the same row or column in each.
    if (_layers)
        _layers->resize(_layers->width(), h);
    if (_ruler)
        _ruler->resize(w, VRNRulerView::Height);
    _marker->resize(1, h);
    resize(w, h);
    update();
}

void VRNTimelineFrameView::setMarker(int x) {
    _marker->move(x + 3, _marker->y());
}

QRect VRNTimelineFrameView::adjustScroll(const QRect &proposed) {
    // Rounds the origin down to a whole cell, so that no row or column is cut at the top left: an
    // x of 45 becomes 40. The layer list and the ruler follow the rounded values, not the proposed
    // ones.
    int y = LayerHeight * (proposed.y() / LayerHeight);
    int x = FrameWidth * static_cast<int>(proposed.x() * 0.125);
    if (_layers)
        _layers->scrollToY(y);
    if (_ruler)
        _ruler->scrollToX(x);
    return {x, y, proposed.width(), proposed.height()};
}

void VRNTimelineFrameView::scrollToPoint(QPoint point) {
    // A scroll area's widget is a child of its viewport, so the area itself is two parents up.
    // Without one, only the companions are scrolled.
    auto *area = parentWidget() ? qobject_cast<QScrollArea *>(parentWidget()->parentWidget()) : nullptr;
    if (!area) {
        adjustScroll(QRect(point, size()));
        return;
    }
    area->horizontalScrollBar()->setValue(point.x());
    area->verticalScrollBar()->setValue(point.y());
}

void VRNTimelineFrameView::paintEvent(QPaintEvent *event) {
    const QRectF r = event->rect();
    // The flags are gathered afresh while the labels are painted.
    _flags.clear();
    QPainter painter(this);
    painter.fillRect(r, Qt::white);
    if (!_timeline)
        return;
    QPainterPath lines, waveforms, brackets;
    for (int y = 0; y <= _height; y += LayerHeight) {
        // Half a pixel up, a pen 1 wide fills exactly the last pixel row of the layer above
        // instead of blurring over two.
        lines.moveTo(0, y - 0.5);
        lines.lineTo(_width - 0.5, y - 0.5);
    }
    lines.moveTo(_width - 0.5, 0);
    lines.lineTo(_width - 0.5, _height - 0.5);

    const auto &layers = _timeline->sortedLayers();
    const auto &depths = _timeline->layerDepths();
    auto *movie = dynamic_cast<SWFMovie *>(_timeline->mainMovie());
    // Rows go from the bottom up. The index is unsigned, so it is tested before it is decremented
    // and the loop ends after row 0.
    for (size_t row = layers.size(); row-- > 0;) {
        const auto &frames = layers[row]->frames();
        for (size_t k = 0; k < frames.size(); ++k) {
            ZezazFrame &frame = *frames[k];
            // An empty rectangle at the origin means the frame has not been laid out yet; one
            // already set is kept as it is. A frame spans up to the next one's number, the last up
            // to the end of the timeline: frames 0 and 5 of 12 get widths of 40 and 56. This runs
            // before the clipping test, so one paint lays out every frame, even those outside the
            // repainted area.
            if (frame.frameRect().isEmpty() && frame.frameRect().origin.x == 0 && frame.frameRect().origin.y == 0) {
                int n = frame.number();
                int span = (k + 1 < frames.size() ? frames[k + 1]->number() : _timeline->frameCount()) - n;
                frame.setFrameRect(Rect(static_cast<float>(FrameWidth * n), static_cast<float>(LayerHeight * row),
                                        static_cast<float>(FrameWidth * span), LayerHeight));
            }
            const QRectF c = toQRect(frame.frameRect());
            const PlaceObject *mask = masking(frame);
            if (mask) {
                int h = 0;
                // Climbs from the mask's row until a layer lies deeper than the clip depth. With a
                // clip depth of 5 and depths 4, 5 and 9 above, the bracket covers two rows.
                for (size_t above = row; above-- > 0 && above < depths.size() && depths[above] <= mask->clipDepth();)
                    h += LayerHeight;
                QRectF bracket(c.x(), c.y() - h, c.width(), h);
                // Tested apart from the frame's own cell, because the bracket lies above it and
                // may need painting when the cell does not.
                if (h > 0 && bracket.intersects(r))
                    brackets.addRect(bracket);
            }
            if (!c.intersects(r))
                continue;
            if (mask)
                painter.fillRect(c, QColor::fromRgbF(0.4f, 0.7f, 1.0f, 1.0f));
            if (frame.selected()) {
                painter.fillRect(c, Qt::black);
            } else {
                lines.moveTo(c.x() - 0.5, c.y() - 0.5);
                lines.lineTo(c.x() - 0.5, c.y() + 17);
            }
            if (frame.startSound() && movie)
                if (auto *sound = dynamic_cast<DefineSound *>(movie->definitionWithID(frame.startSound()->soundId()));
                    sound && sound->sound())
                    waveforms.addPath(
                        QPainterCanvas::painterPath(sound->sound()->previewPathWithRect(frame.frameRect())));
            if (frame.soundStreamHead() && frame.soundStreamHead()->sound())
                waveforms.addPath(QPainterCanvas::painterPath(
                    frame.soundStreamHead()->sound()->previewPathWithRect(frame.frameRect())));
            const QRectF mark(0, 0, 5, 5);
            // Actions take precedence: a frame that also has a label shows just the action mark
            // and gets no flag or tool tip.
            if (frame.actions()) {
                painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
                painter.drawPixmap(QRectF(c.x() + 1, c.y() + 1, 5, 5), _actionframe, mark);
            } else if (frame.frameLabel()) {
                bool anchor = frame.frameLabel()->namedAnchorFlag() == 1;
                QRect flag(static_cast<int>(c.x()) + 1, 0, 6, 9);
                painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
                painter.drawPixmap(flag, anchor ? _anchorflag : _labelflag);
                QString name = QString::fromStdString(frame.frameLabel()->name().value_or(std::string()));
                _flags.push_back(
                    {flag, (anchor ? QStringLiteral("Named Anchor: ") : QStringLiteral("Label: ")) + name});
            }
            bool selected = frame.selected();
            // The negative images are for selected cells, which are filled black.
            const QPixmap &dot = characterIdOf(frame) == -1 ? (selected ? _emptyframe_neg : _emptyframe)
                                                            : (selected ? _instanceframe_neg : _instanceframe);
            painter.setCompositionMode(characterIdOf(frame) != -1 && !selected ? QPainter::CompositionMode_SourceOver
                                                                               : QPainter::CompositionMode_SourceAtop);
            painter.drawPixmap(QRectF(c.x() + 1, c.y() + 11, 5, 5), dot, mark);
            // The painter keeps its mode, so it is put back before the next frame's fills.
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Stroked after all the cells, so that no cell's fill covers a line or waveform. The brackets
    // come last and are translucent, leaving the masked rows readable.
    painter.strokePath(lines, QPen(Qt::black, 1));
    painter.strokePath(waveforms, QPen(QColor::fromRgbF(0.6f, 0.7f, 1.0f, 1.0f), 1));
    painter.fillPath(brackets, QColor::fromRgbF(0.4f, 0.7f, 1.0f, 0.4f));

    QRectF right(_width, 0, width() - _width, height());
    if (right.width() > 0 && right.intersects(r))
        drawGridRect(painter, right);
    // Just as wide as the frames, since the strip on the right already takes the full height; the
    // two never overlap.
    QRectF below(0, _height, _width, height() - _height);
    if (below.height() > 0 && below.width() > 0 && below.intersects(r))
        drawGridRect(painter, below);
}

void VRNTimelineFrameView::drawGridRect(QPainter &painter, const QRectF &rect) {
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    // Shades every fifth column counted from the timeline's start, not from the rectangle: for x =
    // 0 the first band is at 32, and for x = 24 the offset is 8, which is 32 again. This matches
    // the ruler's longer ticks.
    for (double o = 32 - (static_cast<int>(x) % 40); o < w; o += 40)
        painter.fillRect(QRectF(x + o, y, 8, h), QColor::fromRgbF(0.8f, 0.8f, 0.8f));
    QPainterPath grid;
    for (double o = 8; o <= w; o += 8) {
        grid.moveTo(x + o, y);
        grid.lineTo(x + o, y + h);
    }
    for (double o = 18; o <= h; o += 18) {
        grid.moveTo(x, y + o);
        grid.lineTo(x + w, y + o);
    }
    painter.strokePath(grid, QPen(QColor(Qt::lightGray), 0.5));
}

void VRNTimelineFrameView::mousePressEvent(QMouseEvent *event) {
    setFocus(Qt::MouseFocusReason);
    if (!_timeline || !_stage)
        return;
    const Point p{static_cast<float>(event->position().x()), static_cast<float>(event->position().y())};
    std::shared_ptr<ZezazFrame> hit;
    // The first visible layer with a frame under the mouse wins, in the same order as the rows
    // from the top.
    for (ZezazLayer *layer : _timeline->sortedLayers()) {
        if (layer->hidden() || layer->frames().empty())
            continue;
        for (const auto &frame : layer->frames())
            if (frame->frameRect().containsPoint(p)) {
                hit = frame;
                break;
            }
        if (hit)
            break;
    }
    if (!hit) {
        _stage->addObjectToDisplayList(nullptr, event->modifiers());
        return;
    }
    // The old entries go before the new one is added, as removing all of them afterwards would
    // take it away too. With Shift the selected ones stay, so the click extends the selection.
    if (event->modifiers() & Qt::ShiftModifier)
        _stage->removeUnselectedFromDisplayList();
    else
        _stage->removeAllFromDisplayList();
    // A frame without a placement adds nothing, so a plain click on it leaves the stage empty.
    if (dynamic_cast<PlaceObject *>(hit->object().get()))
        _stage->addObjectToDisplayList(hit, event->modifiers());
    update();
}

void VRNTimelineFrameView::keyPressEvent(QKeyEvent *event) {
    // Both keys users call Delete remove the selected instances.
    if (event->key() != Qt::Key_Delete && event->key() != Qt::Key_Backspace) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Repaints only when something was removed.
    if (_timeline && _stage && _stage->removeSelectedObjects(*_timeline))
        update();
}

bool VRNTimelineFrameView::event(QEvent *event) {
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        for (const Flag &flag : _flags)
            if (flag.rect.contains(help->pos())) {
                // Passing the flag's rectangle makes Qt hide the tip once the mouse leaves it.
                QToolTip::showText(help->globalPos(), flag.toolTip, this, flag.rect);
                return true;
            }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}
