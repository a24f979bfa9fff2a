// The FLA export of an arbitrary movie in each document version, each from a fresh load since the export carries
// placements forward in the movie. A refusal is an answer; anything else thrown would end the viewer's save.
#include "ViewerMovie.h"
#include "fla/FLA.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    for (int version : {6, 7, 8}) {
        SWFMovie movie(-1, -1);
        if (!loadFuzzedMovie(movie, data, size))
            return 0;
        FLA writer(movie, version);
        writer.setClock([] { return int64_t{0}; });
        try {
            (void)writer.dataRepresentation();
            (void)writer.warnings().text();
        } catch (const FLARefusal &) {
        }
    }
    return 0;
}
