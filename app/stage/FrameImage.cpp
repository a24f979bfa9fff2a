/*
 * Loads movies and paints single frames into a QImage without a window. Loading registers the
 * movie with the shared font mapping before parsing, and drawing sends the frame through a
 * StageRenderer onto a QPainterCanvas over the image.
 */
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

std::unique_ptr<SWFMovie> loadMovie(ByteView bytes, bool isSWF, const SWFMovie::Progress &progress,
                                    SWFMovie::LoadFailure *failure) {
    auto movie = std::make_unique<SWFMovie>(-1, -1);
    // The tag parser reports the fonts this movie only imports while it parses.
    FontMapping::shared().setMissingFontsForMovie(*movie);
    if (!movie->loadData(bytes, isSWF, progress)) {
        // The reason is copied out now, because the movie is destroyed on return.
        if (failure)
            *failure = movie->loadFailure();
        // Undoes the registration above, so the mapping keeps no entry for a movie that is about
        // to be destroyed.
        FontMapping::shared().removeMovie(*movie);
        return nullptr;
    }
    movie->initObjects();
    return movie;
}

std::unique_ptr<SWFMovie> loadMovieFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    QByteArray data = file.readAll();
    bool isSWF = QFileInfo(path).suffix().compare(QStringLiteral("swf"), Qt::CaseInsensitive) == 0;
    // The view points into data, which lives until loadMovie returns.
    return loadMovie(ByteView(reinterpret_cast<const uint8_t *>(data.constData()), static_cast<size_t>(data.size())),
                     isSWF);
}

QImage drawFrame(SWFMovie &movie, int frame, float zoom) {
    // Damaged headers give stage sizes no picture can hold.
    int width = std::clamp(static_cast<int>(std::ceil(movie.width() * zoom)), 1, 8192);
    // Partial pixels round up: a height of 100 at zoom 1.255 gives 126 rows. A height of 0 becomes
    // 1, so the image has at least one row.
    int height = std::clamp(static_cast<int>(std::ceil(movie.height() * zoom)), 1, 8192);
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    Color background = movie.backgroundColor().value_or(Color{1, 1, 1, 1});
    image.fill(QColor::fromRgbF(background.red, background.green, background.blue));
    StageRenderer renderer;
    renderer.setMovie(&movie);
    // The image is already filled with the background, so the renderer need not paint it.
    renderer.setDrawBackground(false);
    AffineTransform scale;
    scale.scaleBy(zoom);
    renderer.setScale(scale);
    renderer.setDisplayListAt(movie, frame);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterCanvas canvas(painter);
    // The rectangle is in image pixels, already zoomed; the renderer's scale maps the movie onto
    // it.
    renderer.drawRect(canvas, Rect(0, 0, float(width), float(height)), background);
    return image;
}

} // namespace FrameImage
