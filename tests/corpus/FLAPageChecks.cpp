// The FLA writer's pages on each loaded movie: every timeline in versions 6, 7 and 8.
#include "corpus/CorpusSweep.h"
#include "fla/PageCheck.h"

#include <gtest/gtest.h>

namespace {

// Every timeline writes a page that reads back whole and is written the same again; only a refusal is allowed to
// raise. The export runs the placement carry-forward, so the check comes after those that read the movie.
CORPUS_CHECK_CHANGING_MOVIE(EveryTimelineWritesAPageThatReadsBack, "players/avm1/attach_movie_stop/test.swf") {
    if (!movie.movie)
        return 0;
    EXPECT_EQ(checkPages(*movie.movie), "");
    int timelines = 1;
    for (const auto &[key, item] : movie.movie->library())
        timelines += dynamic_cast<SWFTimeline *>(item.get()) != nullptr;
    return timelines;
}

} // namespace
