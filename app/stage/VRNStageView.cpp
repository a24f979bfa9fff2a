/*
 * Puts a StageRenderer on screen as a Qt widget, normally inside a scroll area, and turns mouse
 * and key input into selection, panning, zooming and entering of movie clips. The renderer holds
 * the movie, zoom, levels and selection; the widget adds its own size, the scroll position and the
 * cursors. Painting lays out the badges, and the next press is tested against that same list
 * before the cursor mode decides what it does. Changes to the selection go through the renderer
 * and then repaint both the stage and the timeline grid. Symbol and glyph images are drawn here
 * too, off screen.
 */
#include "app/stage/VRNStageView.h"

#include "app/document/VRNWindowController.h"
#include "app/outline/ViewerImages.h"
#include "app/shell/VRNPreferencesController.h"
#include "app/stage/QPainterCanvas.h"
#include "app/timeline/VRNTimelineFrameView.h"
#include "app/timeline/VRNTimelinePane.h"
#include "model/SWFMovie.h"
#include "model/shapes/ZezazShape.h"
#include "model/timeline/PlaceObject.h"
#include "platform/NotificationCenter.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

bool preference(const char *key) {
    auto value = VRNPreferencesController::valueForKey(key);
    // A missing value or one that is not a bool counts as false.
    const bool *b = value ? std::get_if<bool>(&*value) : nullptr;
    return b && *b;
}

Color color(const QColor &c) {
    return {float(c.redF()), float(c.greenF()), float(c.blueF()), float(c.alphaF())};
}

QCursor cursorImage(const char *name) {
    return QCursor(viewerImage(QString::fromLatin1(name)), VRNStageView::kCursorHotSpot, VRNStageView::kCursorHotSpot);
}

// A press zooms in by this factor, out by its inverse with Shift.
constexpr float kZoomIn = 1.6f;
constexpr float kZoomOut = 0.625f;
// A zoom leaves this much room around the stage on each axis.
constexpr float kZoomMargins = 800;

} // namespace

// Shared by all stage views; flagsChanged sets it and resetCursorRects picks the zoom cursor by
// it.
bool VRNStageView::shiftDown = false;

VRNStageView::VRNStageView(QWidget *parent)
    : QWidget(parent), _handCursor(cursorImage("handCursor.png")), _plusCursor(cursorImage("plusCursor.png")),
      _minusCursor(cursorImage("minusCursor.png")) {
    // Qt then does not clear the widget before painting, so the renderer must cover the exposed
    // area itself; paintEvent hands it the window colour for that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The stage takes the keyboard when pressed, for Delete and Shift.
    setFocusPolicy(Qt::ClickFocus);
    _renderer.setDisplayFirstFrame([] { return preference("DisplayFirstFrame"); });
    _renderer.setDisplayBoundingBox([] { return preference("DisplayBoundingBox"); });
    resize(400, 400);
    // The settings are read when drawing, so a change only marks the stage.
    _preferencesObserver = NotificationCenter::defaultCenter().addObserver(
        VRNPreferencesController::DisplayPreferencesDidChangeNotification, [this](const Notification &) { update(); });
}

VRNStageView::~VRNStageView() {
    // The observer's callback captures this, so it must be gone before the view is.
    NotificationCenter::defaultCenter().removeObserver(_preferencesObserver);
}

void VRNStageView::setMovie(SWFMovie *movie) {
    // The renderer needs the movie first, because setStage sizes the view from it.
    _renderer.setMovie(movie);
    setStage();
}

void VRNStageView::setStage() {
    // The size comes before the scrolling because scroll bars clamp values to their range, which
    // depends on the size of the view. A 550 × 400 stage at zoom 1 gives a view of 950 × 800.
    resizeToFrame(_renderer.frameSize());
    // The stage's origin at the top left of the visible area.
    scrollTo(QPoint(int(StageRenderer::kMargin), int(StageRenderer::kMargin)));
    update();
}

void VRNStageView::resizeToFrame(Size s) {
    // Parts of a pixel round up, and each side stays between 1 and 1048576 pixels, so an empty
    // stage still leaves a valid widget.
    resize(std::clamp(int(std::ceil(s.width)), 1, 1 << 20), std::clamp(int(std::ceil(s.height)), 1, 1 << 20));
}

QScrollArea *VRNStageView::scrollArea() const {
    // A scroll area keeps its widget inside a viewport, so the direct parent is not the scroll
    // area and the chain has to be climbed.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *scroll = qobject_cast<QScrollArea *>(w))
            return scroll;
    return nullptr;
}

QPoint VRNStageView::visibleOrigin() const {
    QScrollArea *scroll = scrollArea();
    // The bar values are the view coordinates of the top left visible pixel; outside a scroll area
    // the origin counts as 0, 0.
    return scroll ? QPoint(scroll->horizontalScrollBar()->value(), scroll->verticalScrollBar()->value()) : QPoint();
}

void VRNStageView::scrollTo(QPoint origin) {
    if (QScrollArea *scroll = scrollArea()) {
        scroll->horizontalScrollBar()->setValue(origin.x());
        scroll->verticalScrollBar()->setValue(origin.y());
    }
}

int VRNStageView::cursorMode() const {
    // Without a button group, or with no button checked, this is -1, which the switches on the
    // mode send to their default case.
    return _cursorButtons ? _cursorButtons->checkedId() : -1;
}

void VRNStageView::resetCursorRects() {
    switch (cursorMode()) {
    case SelectMode:
        setCursor(Qt::ArrowCursor);
        break;
    case HandMode:
        setCursor(_handCursor);
        break;
    case ZoomMode:
        setCursor(shiftDown ? _minusCursor : _plusCursor);
        break;
    default:
        unsetCursor();
    }
}

void VRNStageView::zoomToPoint(QPointF p, float f) {
    // A step refused at the zoom limits leaves size and scroll position alone.
    if (!_renderer.zoomBy(f))
        return;
    // Read before the resize, which can change the bars' ranges and with them their values.
    QPoint v = visibleOrigin();
    resizeToFrame(_renderer.frameSize(kZoomMargins));
    // The zoomed image of the pressed point goes back under the mouse.
    const double m = StageRenderer::kMargin;
    // The margin does not scale, only the distance from it. A press at x = 300 with factor 1.6
    // lands at 200 + 100 × 1.6 = 360, so a visible origin of 50 becomes 110 and the point stays
    // 250 pixels from the left edge.
    double qx = m + (p.x() - m) * f, qy = m + (p.y() - m) * f;
    scrollTo(QPoint(int(std::lround(v.x() + qx - p.x())), int(std::lround(v.y() + qy - p.y()))));
    update();
}

void VRNStageView::unselectPlaceObjects() {
    _renderer.unselectPlaceObjects();
}

void VRNStageView::setDisplayListAt(int index) {
    if (!_controller || !_controller->currentTimeline())
        return;
    _renderer.setDisplayListAt(*_controller->currentTimeline(), index);
    selectionDidChange();
}

void VRNStageView::addObjectToDisplayList(const std::shared_ptr<ZezazFrame> &entry, Qt::KeyboardModifiers modifiers) {
    // The renderer reports whether anything changed, which spares both repaints when nothing did.
    if (_renderer.addObjectToDisplayList(entry, modifiers.testFlag(Qt::ShiftModifier)))
        selectionDidChange();
}

void VRNStageView::removeUnselectedFromDisplayList() {
    _renderer.removeUnselectedFromDisplayList();
    selectionDidChange();
}

void VRNStageView::removeAllFromDisplayList() {
    _renderer.removeAllFromDisplayList();
    selectionDidChange();
}

void VRNStageView::selectionDidChange() {
    update();
    // The timeline grid shows the selection as well, so it is repainted along with the stage. A
    // controller that is set must already have its pane and grid.
    if (_controller)
        _controller->timelinePane()->grid()->update();
}

void VRNStageView::setStageToSprite(int characterId, const std::shared_ptr<PlaceObject> &place) {
    _renderer.setStageToSprite(place);
    if (_controller)
        _controller->setVisibleTimelines(characterId);
}

void VRNStageView::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterCanvas canvas(painter);
    QRect r = event->rect();
    // This call rebuilds the badge list, so the badges are painted after it, which also puts them
    // on top of the stage.
    _renderer.drawRect(canvas, Rect(r.x(), r.y(), r.width(), r.height()), color(palette().color(QPalette::Window)));
    for (const auto &badge : _renderer.badges())
        paintBadge(painter, badge);
}

void VRNStageView::paintBadge(QPainter &painter, const StageRenderer::Badge &badge) {
    const char *image = nullptr;
    int side = 9;
    if (badge.kind == StageRenderer::Badge::Kind::ImportedSymbol) {
        image = "importedSymbol.tif";
    } else if (_renderer.level() == badge.level - 1) {
        // Enters the instance.
        image = "timeline.tif";
        side = 8;
    } else if (_renderer.level() == badge.level && badge.object == _renderer.currentLevelPlaceObject()) {
        // The instance whose timeline is shown.
        image = "opentimeline.tif";
    }
    if (!image)
        return;
    // Rounding down to whole coordinates keeps the small icon off fractional positions; the pixel
    // ratio asks for a sharp pixmap on dense screens.
    QPoint at(int(std::floor(badge.frame.origin.x)), int(std::floor(badge.frame.origin.y)));
    painter.drawPixmap(at, viewerIcon(QString::fromLatin1(image)).pixmap(QSize(side, side), devicePixelRatioF()));
}

void VRNStageView::mousePressEvent(QMouseEvent *event) {
    QPointF p = event->position();
    const auto &badges = _renderer.badges();
    // Badges are painted in list order, so the search runs backwards to hit the one on top first.
    for (auto it = badges.rbegin(); it != badges.rend(); ++it) {
        if (!it->frame.containsPoint({float(p.x()), float(p.y())}))
            continue;
        // A movie-clip badge takes its press, entering only from the top level; an imported symbol's passes on.
        if (it->kind == StageRenderer::Badge::Kind::MovieClip) {
            if (it->level > _renderer.level() && _controller) {
                // The copied pointer keeps the instance alive if the badge list is rebuilt during
                // the call.
                auto object = it->object;
                _controller->addLevelPlaceObject(object);
                update();
            }
            return;
        }
        // Leaving the loop lets the press on an imported symbol act according to the cursor mode.
        break;
    }
    switch (cursorMode()) {
    case SelectMode:
        // A press on empty stage yields no entry, which clears the selection.
        addObjectToDisplayList(_renderer.entryAtPoint({float(p.x()), float(p.y())}), event->modifiers());
        break;
    case HandMode:
        _lastPanPosition = event->globalPosition();
        break;
    case ZoomMode:
        // The factor follows the event's own modifiers, not shiftDown, which only serves the
        // cursor.
        zoomToPoint(p, event->modifiers().testFlag(Qt::ShiftModifier) ? kZoomOut : kZoomIn);
        break;
    default:
        break;
    }
}

void VRNStageView::mouseMoveEvent(QMouseEvent *event) {
    if (cursorMode() != HandMode || !(event->buttons() & Qt::LeftButton))
        return;
    // Screen positions: the view moves under the mouse, so its own coordinates of the mouse change as it pans.
    QPointF delta = event->globalPosition() - _lastPanPosition;
    // Stored on each move, so every delta covers just the step since the last event.
    _lastPanPosition = event->globalPosition();
    // The view's origin follows the mouse: the visible origin goes the other way.
    QPoint v = visibleOrigin();
    // Moving the mouse 10 pixels right takes the visible origin from 100 to 90, so the stage
    // appears to be dragged along.
    scrollTo(QPoint(int(std::lround(v.x() - delta.x())), int(std::lround(v.y() - delta.y()))));
    update();
}

void VRNStageView::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Shift) {
        flagsChanged(event);
        return;
    }
    // Both keys users call Delete remove the selected instances.
    if (event->key() != Qt::Key_Delete && event->key() != Qt::Key_Backspace) {
        // Passing other keys to the base class lets Qt offer them to the parent widgets.
        QWidget::keyPressEvent(event);
        return;
    }
    if (SWFTimeline *timeline = _controller ? _controller->currentTimeline() : nullptr)
        removeSelectedObjects(*timeline);
}

void VRNStageView::keyReleaseEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Shift)
        flagsChanged(event);
    else
        QWidget::keyReleaseEvent(event);
}

void VRNStageView::flagsChanged(QKeyEvent *event) {
    // Only the zoom cursor depends on Shift.
    if (cursorMode() != ZoomMode)
        return;
    // A press's modifiers may not hold the key itself yet, nor a release's lose it.
    shiftDown = event->type() == QEvent::KeyPress;
    resetCursorRects();
}

QImage VRNStageView::imageForSymbol(const SWFSymbol &symbol) {
    Rect b = symbol.bounds();
    if (b.isEmpty())
        return {};
    // The 1 in the minimum prevents enlarging. Bounds of 16384 × 4096 give a fit of 0.5 and an
    // image of 8192 × 2048.
    float fit = std::min({1.f, 8192 / b.size.width, 8192 / b.size.height});
    QImage image(std::max(1, int(std::ceil(b.size.width * fit))), std::max(1, int(std::ceil(b.size.height * fit))),
                 QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it has to be cleared before drawing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The reduction sits in the painter, because drawSymbolThumbnail draws at one pixel per stage
    // pixel.
    painter.scale(fit, fit);
    QPainterCanvas canvas(painter);
    _renderer.drawSymbolThumbnail(canvas, symbol);
    // The thumbnail goes through the renderer that also serves the stage, so the stage is marked
    // for a fresh pass afterwards.
    update();
    return image;
}

QImage VRNStageView::imageForGlyph(const ZezazShape &glyph) {
    if (!glyph.paths() || glyph.paths()->empty())
        return {};
    const BezierPath &path = glyph.paths()->front().path();
    Rect b = path.bounds();
    // The extra 10 leaves 5 pixels free on each side. The glyph is not scaled, so whatever exceeds
    // 8192 pixels is cut off.
    int w = std::clamp(int(std::ceil(b.size.width + 10)), 1, 8192);
    int h = std::clamp(int(std::ceil(b.size.height + 10)), 1, 8192);
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Brings the top left of the bounds to 5, 5: an origin of -3, -20 is shifted by 8 and 25.
    painter.translate(5 - b.origin.x, 5 - b.origin.y);
    painter.fillPath(QPainterCanvas::painterPath(path), Qt::black);
    return image;
}
