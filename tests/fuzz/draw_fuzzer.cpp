// Frames of an arbitrary movie through the stage's drawing onto the recording canvas, as the viewer shows them:
// the main timeline's first and last frame, then each sprite entered at its first frame. The timeline view
// carries a timeline's placements forward before the stage shows it, so this does too.
#include "ViewerMovie.h"
#include "app/stage/RecordingCanvas.h"
#include "app/stage/StageRenderer.h"
#include "model/text/FontMapping.h"
#include "model/timeline/PlaceObject.h"

#include <memory>

namespace {

void draw(StageRenderer &renderer, RecordingCanvas &canvas, const Rect &rect) {
    renderer.drawRect(canvas, rect, Color{0.5f, 0.5f, 0.5f, 1});
    canvas.clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    SWFMovie movie(-1, -1);
    FontMapping::shared().setMissingFontsForMovie(movie);
    if (loadFuzzedMovie(movie, data, size)) {
        StageRenderer renderer;
        RecordingCanvas canvas;
        renderer.setMovie(&movie);
        AffineTransform margin;
        margin.translateBy(StageRenderer::kMargin, StageRenderer::kMargin);
        renderer.setScale(margin);
        Size frame = renderer.frameSize();
        Rect rect(0, 0, frame.width, frame.height);
        movie.initObjects();
        for (int index : {0, movie.frameCount() - 1}) {
            renderer.setDisplayListAt(movie, index < 0 ? 0 : index);
            draw(renderer, canvas, rect);
        }
        for (const auto &[id, definition] : movie.library()) {
            auto *sprite = dynamic_cast<SWFTimeline *>(definition.get());
            if (!sprite || sprite == &movie)
                continue;
            // Entered as the library does it: one placement centred on the stage.
            Rect b = sprite->bounds();
            auto place = std::make_shared<PlaceObject>(26, 6);
            place->setCharacterID(sprite->ID());
            place->setDepth(1);
            place->setTransform(AffineTransform(1, 0, 0, 1, (movie.width() - b.size.width) * 0.5f - b.origin.x,
                                                (movie.height() - b.size.height) * 0.5f - b.origin.y));
            renderer.setStageToSprite(place);
            renderer.setLevel();
            sprite->initObjects();
            renderer.setDisplayListAt(*sprite, 0);
            draw(renderer, canvas, rect);
        }
    }
    FontMapping::shared().removeMovie(movie);
    return 0;
}
