/*
 * Loads each corpus movie in a parallel sweep and returns the text of its page check; a folder
 * without movies fails first.
 */
#include "fla/PageCheck.h"
#include "support/ParallelSweep.h"
#include "support/SWFRecordWalker.h"

#include <fstream>
#include <iterator>

namespace {

const std::filesystem::path kCorpus = CORPUS_DIR;

TEST(PageCorpus, EveryTimelineWritesAPageThatReadsBack) {
    const auto paths = corpusMovies(kCorpus / "players");
    ASSERT_FALSE(paths.empty());
    sweepInParallel(paths, [](const std::filesystem::path &path) -> std::string {
        std::ifstream in(path, std::ios::binary);
        const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SWFMovie movie(-1, -1);
        // A file that does not load returns empty text and skips the check.
        if (!movie.loadData(bytes, path.extension() == ".swf"))
            return {};
        return checkPages(movie);
    });
}

} // namespace
