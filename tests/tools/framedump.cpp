// framedump FILE FRAME OUT.png: draws one main-timeline frame (from 1) of a movie through the stage's drawing,
// offscreen at zoom 1, into a PNG of the movie's size.
#include "app/stage/FrameImage.h"
#include "model/SWFMovie.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: framedump FILE FRAME OUT.png\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    char *end = nullptr;
    long frame = std::strtol(argv[2], &end, 10);
    if (!end || *end || frame < 1) {
        std::fprintf(stderr, "framedump: the frame is a number from 1\n");
        return 2;
    }
    auto movie = FrameImage::loadMovieFile(QString::fromLocal8Bit(argv[1]));
    if (!movie) {
        std::fprintf(stderr, "framedump: %s holds no movie that can be read\n", argv[1]);
        return 1;
    }
    QImage image = FrameImage::drawFrame(*movie, static_cast<int>(frame - 1));
    if (!image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "framedump: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
