#pragma once

// What the draw and export targets start from: the viewer's font sink registered, as at its start-up, and the
// bytes loaded as the document loads a file (the header parse for data that starts like a movie, the
// embedded-movie scan for anything else).
#include "model/SWFMovie.h"
#include "model/text/FontMapping.h"
#include "model/text/MissingFontSink.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    MissingFontSink::setShared(&FontMapping::shared());
    return 0;
}

inline bool loadFuzzedMovie(SWFMovie &movie, const uint8_t *data, size_t size) {
    bool isSWF = size >= 3 && data[1] == 'W' && data[2] == 'S';
    return movie.loadData(ByteView(data, size), isSWF);
}
