// The library's sounds of each loaded movie, as their export writes them.
#include "corpus/CorpusSweep.h"
#include "model/sound/ZezazSound.h"
#include "support/AIFFReadBack.h"
#include "model/sound/LibrarySound.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A refused export names the format; every other sound but MP3 is an AIFF file that libsndfile reads with the
// tag's channels and rate, and, decoded from ADPCM or G.711 codes, with the tag's sample count.
CORPUS_CHECK(SoundsExportAsAIFFThatReadsBack, "players/audio/g711_event_mulaw/test.swf") {
    if (!movie.movie)
        return 0;
    int readBack = 0;
    for (const auto &[key, item] : movie.movie->library()) {
        const ZezazSound *sound = soundOf(*item);
        if (!sound)
            continue;
        SCOPED_TRACE("sound " + std::to_string(key));
        const int format = sound->soundFormat();
        if (std::string refusal = sound->exportRefusal(); !refusal.empty()) {
            EXPECT_NE(refusal.find("(" + ZezazSound::formatName(format) + ")"), std::string::npos) << refusal;
            continue;
        }
        if (format == 2)
            continue;
        ReadBack back = readAIFF(sound->soundData());
        EXPECT_EQ(back.info.channels, sound->soundType() == 1 ? 2 : 1);
        EXPECT_EQ(back.info.samplerate, sound->soundRate());
        if (format == 1 || format == 7 || format == 8) {
            EXPECT_EQ(back.info.frames, sound->soundSampleCount());
        }
        ++readBack;
    }
    return readBack;
}

} // namespace
