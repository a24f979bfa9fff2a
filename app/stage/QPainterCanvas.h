#pragma once

#include "app/stage/Canvas.h"

class QPainter;
class QPainterPath;
class QImage;
class QTransform;

// The canvas over a QPainter, which the caller has begun on its device.
class QPainterCanvas : public Canvas {
public:
    explicit QPainterCanvas(QPainter &painter) : _painter(painter) {}

    void save() override;
    void restore() override;
    void concatenate(const AffineTransform &t) override;
    void clip(const BezierPath &path) override;
    void fill(const BezierPath &path, const Color &color) override;
    void stroke(const BezierPath &path, const Color &color, float width) override;
    void drawImage(const BitmapImageRep &image, const Rect &destination) override;

    static QPainterPath painterPath(const BezierPath &path);
    static QTransform qTransform(const AffineTransform &t);
    // A view of the bitmap's samples (not a copy): RGB888, or RGBA8888 premultiplied or not.
    static QImage qImage(const BitmapImageRep &image);

private:
    QPainter &_painter;
};
