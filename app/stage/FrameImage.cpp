#include "app/stage/FrameImage.h"

#include "app/stage/QPainterCanvas.h"
#include "app/stage/StageRenderer.h"
#include "model/SWFMovie.h"
#include "model/text/FontMapping.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace FrameImage {

std::unique_ptr<SWFMovie> loadMovieFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    QByteArray data = file.readAll();
    auto movie = std::make_unique<SWFMovie>(-1, -1);
    FontMapping::shared().setMissingFontsForMovie(*movie);
    bool isSWF = QFileInfo(path).suffix().compare(QStringLiteral("swf"), Qt::CaseInsensitive) == 0;
    ByteView bytes(reinterpret_cast<const uint8_t *>(data.constData()), static_cast<size_t>(data.size()));
    if (!movie->loadData(bytes, isSWF)) {
        FontMapping::shared().removeMovie(*movie);
        return nullptr;
    }
    return movie;
}

QImage drawFrame(SWFMovie &movie, int frame, float zoom) {
    // Damaged headers give stage sizes no picture can hold.
    int width = std::clamp(static_cast<int>(std::ceil(movie.width() * zoom)), 1, 8192);
    int height = std::clamp(static_cast<int>(std::ceil(movie.height() * zoom)), 1, 8192);
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    Color background = movie.backgroundColor().value_or(Color{1, 1, 1, 1});
    image.fill(QColor::fromRgbF(background.red, background.green, background.blue));
    StageRenderer renderer;
    renderer.setMovie(&movie);
    renderer.setDrawBackground(false);
    AffineTransform scale;
    scale.scaleBy(zoom);
    renderer.setScale(scale);
    renderer.setDisplayListAt(movie, frame);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterCanvas canvas(painter);
    renderer.drawRect(canvas, Rect(0, 0, float(width), float(height)), background);
    return image;
}

} // namespace FrameImage
