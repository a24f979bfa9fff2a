/*
 * Paints the stored image centred in the widget at its device-independent size, shrunk where it
 * does not fit.
 */
#include "app/panels/PreviewView.h"

#include <QPainter>

void PreviewView::setImage(const QImage &image) {
    _image = image;
    update();
}

void PreviewView::paintEvent(QPaintEvent *) {
    if (_image.isNull())
        return;
    QSizeF size = _image.deviceIndependentSize();
    // A 400 by 200 image in a 100 by 100 widget is drawn at 100 by 50.
    if (size.width() > width() || size.height() > height())
        size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
    QRectF target(QPointF(0, 0), size);
    target.moveCenter(QRectF(rect()).center());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, _image);
}
