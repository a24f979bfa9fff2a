#pragma once

#include "model/SWFMovie.h"

#include <QImage>
#include <QString>

#include <memory>

// Offscreen drawing of movie frames, as framedump and the corpus sweep use it.
namespace FrameImage {

// Loads a movie for display; the document loads its movies through this too. The header parse for an SWF
// file, the embedded-movie scan for any other, the fonts it only imports reported to the font mapping, and the
// main timeline's placements carried forward, so that a move-only placement draws what it moves. None when it
// holds no movie.
std::unique_ptr<SWFMovie> loadMovie(ByteView bytes, bool isSWF, const SWFMovie::Progress &progress = {},
                                    SWFMovie::LoadFailure *failure = nullptr);
// The same for a file: an .swf name takes the header parse.
std::unique_ptr<SWFMovie> loadMovieFile(const QString &path);
// Main-timeline frame `frame` (from 0) through the stage's drawing at the zoom, with the default display
// settings, on the movie's background (white without one). The picture is the movie's size times the zoom.
QImage drawFrame(SWFMovie &movie, int frame, float zoom = 1);

} // namespace FrameImage
