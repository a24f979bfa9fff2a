#include "TestBytes.h"
#include "model/io/SWFData.h"
#include "script/actions/ActionScript.h"
#include "support/ActionLists.h"
#include "support/ParallelSweep.h"
#include "support/SWFRecordWalker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

namespace {

struct ActionList {
    int version;
    Bytes bytes;
};

// The DoAction and DoInitAction bodies of a movie, sprites included.
std::vector<ActionList> actionsOfMovie(const std::filesystem::path &path) {
    std::vector<ActionList> lists;
    std::optional<SWFMovieFile> movie = readSWFMovieFile(path);
    if (!movie)
        return lists;
    walkSWFRecords(movie->tags, [&](int code, SWFData &body) {
        if (code == 12)
            lists.push_back({movie->version, body.copyBytes()});
        else if (code == 59 && body.remaining() >= 2)
            lists.push_back({movie->version, Bytes(body.bytes() + 2, body.bytes() + body.length())});
    });
    return lists;
}

// What every listing must keep: braces in balance and the indentation back at zero at the end.
std::string checkListing(const std::vector<std::string> &lines) {
    long balance = 0;
    for (const auto &line : lines) {
        bool quoted = false;
        for (size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (c == '\\' && quoted)
                ++i;
            else if (c == '"')
                quoted = !quoted;
            else if (!quoted && c == '{')
                ++balance;
            else if (!quoted && c == '}')
                --balance;
        }
    }
    if (balance != 0)
        return "braces out of balance by " + std::to_string(balance);
    if (!lines.empty() && lines.back().starts_with(" "))
        return "indentation not back at zero";
    return "";
}

TEST(Corpus, EveryFrameAndInitActionListDecompiles) {
    std::vector<std::filesystem::path> movies = corpusMovies(std::filesystem::path(CORPUS_DIR) / "players");
    ASSERT_FALSE(movies.empty());
    sweepInParallel(movies, [](const std::filesystem::path &path) {
        // Every list that fails is named, not only the first of a movie.
        std::string problems;
        for (const auto &list : actionsOfMovie(path)) {
            std::string problem;
            try {
                ActionScript script(list.version);
                SWFData data(list.bytes);
                script.parse(data);
                problem = checkListing(script.scriptArray());
            } catch (const std::exception &error) {
                problem = std::string("exception: ") + error.what();
            }
            if (!problem.empty())
                problems += (problems.empty() ? "" : "; ") + problem;
        }
        return problems;
    });
}

} // namespace

// Movies whose byte code makes nodes refer to each other in a loop: the load frees them all (the suite runs
// with leak detection) and every list still gives a whole listing.
TEST(Corpus, MoviesWithCyclicNodesLoadAndFree) {
    for (const char *name : {"cycle-1.swf", "cycle-2.swf"}) {
        Bytes bytes = readFileBytes(std::filesystem::path(CORPUS_DIR) / "hostile" / "leaks" / name);
        ASSERT_FALSE(bytes.empty()) << name;
        SWFMovie movie(-1, -1);
        ASSERT_TRUE(movie.loadData(bytes, true)) << name;
        int lists = 0;
        forEachActionList(movie, [&](const SWFTag &, const std::string &where, ActionScript &script) {
            ++lists;
            EXPECT_EQ(checkListing(script.scriptArray()), "") << name << " " << where;
        });
        EXPECT_GT(lists, 0) << name;
    }
}

// Clip actions and button actions are reached through the loaded movie, as the viewer reaches them.
TEST(Corpus, EveryClipAndButtonActionListDecompiles) {
    std::vector<std::filesystem::path> movies = corpusMovies(std::filesystem::path(CORPUS_DIR) / "players");
    ASSERT_FALSE(movies.empty());
    std::atomic<int> lists = 0;
    sweepInParallel(movies, [&lists](const std::filesystem::path &path) -> std::string {
        Bytes bytes = readFileBytes(path);
        SWFMovie movie(-1, -1);
        movie.loadData(bytes, true);
        std::string failure;
        forEachActionList(movie, [&](const SWFTag &tag, const std::string &where, ActionScript &script) {
            if (!failure.empty() ||
                !(dynamic_cast<const PlaceObject *>(&tag) || dynamic_cast<const DefineButton *>(&tag)))
                return;
            ++lists;
            try {
                std::string problem = checkListing(script.scriptArray());
                if (!problem.empty())
                    failure = where + ": " + problem;
            } catch (const std::exception &e) {
                failure = where + ": " + e.what();
            }
        });
        return failure;
    });
    // Finding no list at all would mean the movies did not load.
    EXPECT_GT(lists.load(), 0);
}
