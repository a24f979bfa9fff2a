/*
 * Passes canvas calls on to a borrowed QPainter, converting each path, colour, matrix and bitmap
 * to its Qt counterpart as the call arrives. Transform, clip and their nesting live in the
 * painter, so a clip or concatenate lasts until the restore that matches the save before it. The
 * static converters hold no state and can be used without a canvas.
 */
#include "app/stage/QPainterCanvas.h"

#include <QImage>

#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <algorithm>

void QPainterCanvas::save() {
    _painter.save();
}

void QPainterCanvas::restore() {
    _painter.restore();
}

QTransform QPainterCanvas::qTransform(const AffineTransform &t) {
    const auto &s = t.transformStruct();
    return QTransform(s.m11, s.m12, s.m21, s.m22, s.tX, s.tY);
}

// The true flag combines t with the painter's transform instead of replacing it: coordinates go
// through t first, then through what was set before.
void QPainterCanvas::concatenate(const AffineTransform &t) {
    _painter.setTransform(qTransform(t), true);
}

QPainterPath QPainterCanvas::painterPath(const BezierPath &path) {
    QPainterPath out;
    for (const auto &e : path.elements()) {
        switch (e.type) {
        case BezierPath::ElementType::MoveTo:
            out.moveTo(e.points[0].x, e.points[0].y);
            break;
        case BezierPath::ElementType::LineTo:
            out.lineTo(e.points[0].x, e.points[0].y);
            break;
        case BezierPath::ElementType::CurveTo:
            out.cubicTo(e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x, e.points[2].y);
            break;
        case BezierPath::ElementType::ClosePath:
            out.closeSubpath();
            break;
        }
    }
    // QPainterPath starts out with the odd-even rule, so the winding case has to be set explicitly
    // too.
    out.setFillRule(path.windingRule() == WindingRule::EvenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    return out;
}

void QPainterCanvas::clip(const BezierPath &path) {
    // IntersectClip narrows an existing clip; with none active there is nothing to intersect, so
    // the first path becomes the clip.
    _painter.setClipPath(painterPath(path), _painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

static QColor qColor(const Color &c) {
    return QColor::fromRgbF(std::clamp(c.red, 0.f, 1.f), std::clamp(c.green, 0.f, 1.f), std::clamp(c.blue, 0.f, 1.f),
                            std::clamp(c.alpha, 0.f, 1.f));
}

void QPainterCanvas::fill(const BezierPath &path, const Color &color) {
    _painter.fillPath(painterPath(path), qColor(color));
}

void QPainterCanvas::stroke(const BezierPath &path, const Color &color, float width) {
    QPen pen(qColor(color), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // Width 0 asks for a hairline that stays one device pixel wide at any zoom; other widths scale
    // with the transform.
    pen.setCosmetic(width == 0);
    _painter.strokePath(painterPath(path), pen);
}

QImage QPainterCanvas::qImage(const BitmapImageRep &image) {
    QImage::Format format = image.samplesPerPixel() == 3 ? QImage::Format_RGB888
                            : image.isPremultiplied()    ? QImage::Format_RGBA8888_Premultiplied
                                                         : QImage::Format_RGBA8888;
    // The QImage points into the rep's buffer, so the rep must outlive it. The row length is
    // passed because Qt would otherwise assume rows padded to 4 bytes: 3 RGB pixels take 9 bytes,
    // not 12.
    return QImage(image.bitmapData().data(), image.pixelsWide(), image.pixelsHigh(), image.bytesPerRow(), format);
}

void QPainterCanvas::drawImage(const BitmapImageRep &image, const Rect &destination) {
    _painter.save();
    _painter.setRenderHint(QPainter::SmoothPixmapTransform);
    _painter.drawImage(
        QRectF(destination.origin.x, destination.origin.y, destination.size.width, destination.size.height),
        qImage(image));
    _painter.restore();
}
