// The whole movie load over arbitrary bytes: the header parse for data that starts like a movie, the
// embedded-movie scan for anything else, then the record loop with its recovery; then every action list's
// text, as the viewer asks for it, and what the definitions make on the first request (shape records and
// paths, glyph paths, decoded bitmaps).
#include "../support/ActionLists.h"
#include "model/SWFMovie.h"
#include "model/bitmaps/SWFImage.h"
#include "model/shapes/DefineMorphShape.h"
#include "model/shapes/DefineShape.h"
#include "model/text/DefineFont.h"

#include <cstddef>
#include <cstdint>

namespace {

void drawShape(const ZezazShape &shape) {
    (void)shape.shapeRecords();
    (void)shape.paths();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    ByteView bytes(data, size);
    bool isSWF = size >= 3 && data[1] == 'W' && data[2] == 'S';
    SWFMovie movie(-1, -1);
    movie.loadData(bytes, isSWF);
    forEachActionList(movie, [](const SWFTag &, const std::string &, ActionScript &script) { (void)script.script(); });
    for (const auto &[id, definition] : movie.library()) {
        if (auto *shape = dynamic_cast<const DefineShape *>(definition.get()); shape && shape->shape()) {
            drawShape(*shape->shape());
        } else if (auto *morph = dynamic_cast<const DefineMorphShape *>(definition.get())) {
            drawShape(morph->startShape());
            drawShape(morph->endShape());
        } else if (auto *font = dynamic_cast<const DefineFont *>(definition.get())) {
            for (const auto &glyph : font->glyphShapeTable())
                drawShape(*glyph);
        } else if (auto *image = dynamic_cast<const SWFImage *>(definition.get())) {
            (void)image->bitmapImageRep();
        }
    }
    return 0;
}
