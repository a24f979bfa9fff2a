/*
 * Keeps the lists of checks and finishes that static initializers fill before main, then runs them
 * as sixteen parameterized tests. Each test reads its share of the movies one at a time, passes
 * the same loaded movie to every check in list order, and calls the finishes after its last movie.
 * Because a movie is shared, checks that change it must stay behind those that only read it.
 */
#include "corpus/CorpusSweep.h"

#include "model/timeline/DefineSprite.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

namespace {

const std::filesystem::path kCorpus = CORPUS_DIR;

// Each shard is a test of its own, so that ctest runs them side by side; a shard takes every n-th movie so that
// the large folders spread over all of them.
constexpr int kShards = 16;

struct Registered {
    const char *name;
    CorpusCheck check;
    std::filesystem::path witness;
    bool changesMovie;
};

// A function-local static is built on first use, so registrations from other source files work
// whatever order their static initializers run in.
std::vector<Registered> &registry() {
    static std::vector<Registered> checks;
    return checks;
}

std::vector<std::pair<const char *, CorpusFinish>> &finishes() {
    static std::vector<std::pair<const char *, CorpusFinish>> all;
    return all;
}

void collectObjects(const SWFTimeline &timeline, std::vector<std::shared_ptr<SWFTag>> &out) {
    for (const auto &tag : timeline.tags()) {
        out.push_back(tag);
        if (auto *sprite = dynamic_cast<const DefineSprite *>(tag.get()))
            collectObjects(*sprite, out);
    }
}

CorpusMovie readMovie(const std::filesystem::path &path) {
    CorpusMovie movie;
    movie.path = path;
    movie.file = readFileBytes(path);
    movie.walk = readSWFRecords(movie.file);
    movie.movie = std::make_unique<SWFMovie>(-1, -1);
    // The handler refers to the local movie, so the previous one is put back before either return.
    auto previous = setLogHandler([&movie](std::string_view message) { movie.log.emplace_back(message); });
    bool loaded = movie.movie->loadData(movie.file, true);
    setLogHandler(std::move(previous));
    if (!loaded) {
        // A failed load still reaches the checks, with a null movie and no objects but with its
        // bytes, walk and log.
        movie.movie.reset();
        return movie;
    }
    collectObjects(*movie.movie, movie.objects);
    // Tags already reached through a timeline are known by address, so a library item that is one
    // of them is not listed twice.
    std::set<const SWFTag *> held;
    for (const auto &object : movie.objects)
        held.insert(object.get());
    for (const auto &[key, object] : movie.movie->library())
        if (held.insert(object.get()).second)
            movie.objects.push_back(object);
    return movie;
}

std::vector<std::filesystem::path> sweptMovies() {
    return corpusMovies(kCorpus / "players");
}

class CorpusSweep : public testing::TestWithParam<int> {};

TEST_P(CorpusSweep, EveryCheckHoldsOnEveryMovie) {
    ASSERT_FALSE(registry().empty());
    std::vector<std::filesystem::path> movies = sweptMovies();
    ASSERT_GT(movies.size(), static_cast<size_t>(kShards));
    // Shard 3 takes movies 3, 19, 35 and so on; the shards together cover each index once.
    for (size_t i = static_cast<size_t>(GetParam()); i < movies.size(); i += kShards) {
        CorpusMovie movie = readMovie(movies[i]);
        std::filesystem::path name = movies[i].lexically_relative(kCorpus);
        for (const Registered &entry : registry()) {
            SCOPED_TRACE(name.string() + ", " + entry.name);
            int subjects = entry.check(movie);
            if (name == entry.witness) {
                EXPECT_GT(subjects, 0) << "the check finds nothing in its witness";
            }
        }
    }
    for (const auto &[name, finish] : finishes()) {
        SCOPED_TRACE(name);
        finish();
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, CorpusSweep, testing::Range(0, kShards));

// A witness that left the corpus would make its check's guard pass unseen.
TEST(CorpusSweepChecks, EveryWitnessIsACorpusMovie) {
    ASSERT_FALSE(registry().empty());
    std::vector<std::filesystem::path> movies = sweptMovies();
    for (const Registered &entry : registry())
        EXPECT_NE(std::find(movies.begin(), movies.end(), kCorpus / entry.witness), movies.end())
            << entry.name << ": " << entry.witness;
}

} // namespace

bool registerCorpusFinish(const char *name, CorpusFinish finish) {
    finishes().emplace_back(name, finish);
    return true;
}

// With readers A and B and changer C listed, a new reader D goes between B and C, while a new
// changer goes after C. The result exists so that a static initializer can make the call.
bool registerCorpusCheck(const char *name, CorpusCheck check, const char *witness, bool changesMovie) {
    std::vector<Registered> &checks = registry();
    Registered entry{name, check, witness, changesMovie};
    // Checks that only read the movie come first, in the order they registered.
    if (changesMovie)
        checks.push_back(entry);
    else
        checks.insert(std::find_if(checks.begin(), checks.end(), [](const Registered &r) { return r.changesMovie; }),
                      entry);
    return true;
}
