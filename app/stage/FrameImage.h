#pragma once

#include <QImage>
#include <QString>

#include <memory>

class SWFMovie;

// Offscreen drawing of movie frames, as framedump and the corpus sweep use it.
namespace FrameImage {

// Loads a file as the document does: the header parse for an .swf file, the embedded-movie scan for any other,
// with the fonts it only imports reported to the font mapping. None when it holds no movie.
std::unique_ptr<SWFMovie> loadMovieFile(const QString &path);
// Main-timeline frame `frame` (from 0) through the stage's drawing at the zoom, with the default display
// settings, on the movie's background (white without one). The picture is the movie's size times the zoom.
QImage drawFrame(SWFMovie &movie, int frame, float zoom = 1);

} // namespace FrameImage
