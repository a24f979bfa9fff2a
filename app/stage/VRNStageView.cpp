#include "app/stage/VRNStageView.h"

#include "app/document/VRNWindowController.h"
#include "app/shell/VRNPreferencesController.h"
#include "app/stage/QPainterCanvas.h"
#include "app/timeline/VRNTimelineFrameView.h"
#include "app/timeline/VRNTimelinePane.h"
#include "model/SWFMovie.h"
#include "model/shapes/ZezazShape.h"
#include "model/timeline/PlaceObject.h"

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
    const bool *b = value ? std::get_if<bool>(&*value) : nullptr;
    return b && *b;
}

Color color(const QColor &c) {
    return {float(c.redF()), float(c.greenF()), float(c.blueF()), float(c.alphaF())};
}

} // namespace

VRNStageView::VRNStageView(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    _renderer.setDisplayFirstFrame([] { return preference("DisplayFirstFrame"); });
    _renderer.setDisplayBoundingBox([] { return preference("DisplayBoundingBox"); });
    resize(400, 400);
}

void VRNStageView::setMovie(SWFMovie *movie) {
    _renderer.setMovie(movie);
    setStage();
}

void VRNStageView::setStage() {
    Size s = _renderer.frameSize();
    resize(std::clamp(int(std::ceil(s.width)), 1, 1 << 20), std::clamp(int(std::ceil(s.height)), 1, 1 << 20));
    // The stage's origin at the top left of the visible area.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
            scroll->horizontalScrollBar()->setValue(int(StageRenderer::kMargin));
            scroll->verticalScrollBar()->setValue(int(StageRenderer::kMargin));
            break;
        }
    update();
}

void VRNStageView::setDisplayListAt(int index) {
    if (!_controller || !_controller->currentTimeline())
        return;
    _renderer.setDisplayListAt(*_controller->currentTimeline(), index);
    selectionDidChange();
}

void VRNStageView::addObjectToDisplayList(const std::shared_ptr<ZezazFrame> &entry, Qt::KeyboardModifiers modifiers) {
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
    _renderer.drawRect(canvas, Rect(r.x(), r.y(), r.width(), r.height()), color(palette().color(QPalette::Window)));
    for (const auto &badge : _renderer.badges())
        paintBadge(painter, badge);
}

void VRNStageView::paintBadge(QPainter &painter, const StageRenderer::Badge &badge) {
    QRectF frame(badge.frame.origin.x, badge.frame.origin.y, 9, 9);
    painter.save();
    painter.setPen(QPen(Qt::black, 1));
    if (badge.kind == StageRenderer::Badge::Kind::ImportedSymbol) {
        painter.setBrush(QColor(255, 200, 0));
        painter.drawRect(frame.adjusted(0.5, 0.5, -0.5, -0.5));
    } else if (_renderer.level() == badge.level - 1) {
        // Enters the instance: a small closed frame.
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(frame.topLeft(), QSizeF(8, 8)).adjusted(0.5, 0.5, -0.5, -0.5));
        painter.fillRect(QRectF(frame.x() + 3, frame.y() + 3, 2, 2), Qt::black);
    } else if (_renderer.level() == badge.level && badge.object == _renderer.currentLevelPlaceObject()) {
        // The instance whose timeline is shown.
        painter.setBrush(QColor(0, 153, 255));
        painter.drawRect(frame.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    painter.restore();
}

void VRNStageView::mousePressEvent(QMouseEvent *event) {
    QPointF p = event->position();
    const auto &badges = _renderer.badges();
    for (auto it = badges.rbegin(); it != badges.rend(); ++it) {
        if (!it->frame.containsPoint({float(p.x()), float(p.y())}))
            continue;
        if (it->kind == StageRenderer::Badge::Kind::MovieClip && it->level > _renderer.level() && _controller) {
            auto object = it->object;
            _controller->addLevelPlaceObject(object);
            update();
            return;
        }
        break;
    }
    QWidget::mousePressEvent(event);
}

QImage VRNStageView::imageForSymbol(const SWFSymbol &symbol) {
    Rect b = symbol.bounds();
    if (b.isEmpty())
        return {};
    float fit = std::min({1.f, 8192 / b.size.width, 8192 / b.size.height});
    QImage image(std::max(1, int(std::ceil(b.size.width * fit))), std::max(1, int(std::ceil(b.size.height * fit))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(fit, fit);
    QPainterCanvas canvas(painter);
    _renderer.drawSymbolThumbnail(canvas, symbol);
    update();
    return image;
}

QImage VRNStageView::imageForGlyph(const ZezazShape &glyph) {
    if (!glyph.paths() || glyph.paths()->empty())
        return {};
    const BezierPath &path = glyph.paths()->front().path();
    Rect b = path.bounds();
    int w = std::clamp(int(std::ceil(b.size.width + 10)), 1, 8192);
    int h = std::clamp(int(std::ceil(b.size.height + 10)), 1, 8192);
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(5 - b.origin.x, 5 - b.origin.y);
    painter.fillPath(QPainterCanvas::painterPath(path), Qt::black);
    return image;
}
