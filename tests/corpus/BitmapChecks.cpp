// The bitmaps of each loaded movie, decoded as the load decodes them.
#include "corpus/CorpusSweep.h"
#include "model/bitmaps/SWFImage.h"

#include <gtest/gtest.h>

namespace {

// Every bitmap made holds the samples its size declares, premultiplied exactly when it has alpha.
CORPUS_CHECK(BitmapsHoldTheirDeclaredSamples, "players/avm1/place_and_lookup/test.swf") {
    int decoded = 0;
    for (const auto &image : movie.objectsOf<SWFImage>()) {
        if (!image->bitmapImageRep())
            continue;
        SCOPED_TRACE("bitmap " + std::to_string(image->ID()));
        const BitmapImageRep &rep = *image->bitmapImageRep();
        EXPECT_EQ(rep.bitmapData().size(), size_t(rep.pixelsWide()) * rep.pixelsHigh() * rep.samplesPerPixel());
        EXPECT_EQ(rep.samplesPerPixel() == 4, rep.isPremultiplied());
        ++decoded;
    }
    return decoded;
}

} // namespace
