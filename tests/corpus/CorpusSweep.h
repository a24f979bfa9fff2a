#pragma once

// The corpus sweep: every movie of the corpus is read and loaded once, and every per-movie check of every family
// runs on that one load. A family adds its checks in a file of its own under tests/corpus/ with CORPUS_CHECK.

#include "TestBytes.h"
#include "model/SWFMovie.h"
#include "support/SWFRecordWalker.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One movie file as the checks see it: its bytes, its records as a plain walk finds them and the movie as the
// document loads it. The checks share the loaded movie: each reads it and changes nothing another check reads.
struct CorpusMovie {
    std::filesystem::path path;
    Bytes file;
    // None when the file is no movie the walk can read.
    std::optional<SWFMovieRecords> walk;
    // Null when the load failed.
    std::unique_ptr<SWFMovie> movie;
    // What the load logged.
    std::vector<std::string> log;

    // The tags of the loaded movie in file order, each sprite's own tags after it, then the library items no
    // timeline holds (definitions kept from a sprite that failed); empty when the load failed.
    std::vector<std::shared_ptr<SWFTag>> objects;

    // The objects of one class, in that order.
    template <class T> [[nodiscard]] std::vector<std::shared_ptr<T>> objectsOf() const {
        std::vector<std::shared_ptr<T>> out;
        for (const auto &object : objects)
            if (auto cast = std::dynamic_pointer_cast<T>(object))
                out.push_back(std::move(cast));
        return out;
    }
};

// A check runs its invariants on one movie through the test assertions and answers how many of its subjects
// (tags, lists, streams) the movie held.
using CorpusCheck = int (*)(CorpusMovie &movie);

// Adds a check to the sweep. The witness, a movie of the corpus (relative to it) known to hold the check's
// subjects, must give a count above zero: a check that finds nothing there no longer reaches what it checks.
// A check that changes the movie (an export that runs the placement carry-forward, say) is run after every check
// that only reads it.
bool registerCorpusCheck(const char *name, CorpusCheck check, const char *witness, bool changesMovie = false);

// Runs once a shard has seen all its movies, for a check that gathers its subjects over the movies and judges
// them together (one run of an outside tool, not one per subject).
using CorpusFinish = void (*)();
bool registerCorpusFinish(const char *name, CorpusFinish finish);

#define CORPUS_FINISH(name)                                                                                            \
    static void name();                                                                                                \
    [[maybe_unused]] static const bool name##Registered = registerCorpusFinish(#name, name);                           \
    static void name()

#define CORPUS_CHECK_REGISTERED(name, witness, changesMovie)                                                           \
    static int name(CorpusMovie &movie);                                                                               \
    [[maybe_unused]] static const bool name##Registered = registerCorpusCheck(#name, name, witness, changesMovie);     \
    static int name(CorpusMovie &movie)
#define CORPUS_CHECK(name, witness) CORPUS_CHECK_REGISTERED(name, witness, false)
#define CORPUS_CHECK_CHANGING_MOVIE(name, witness) CORPUS_CHECK_REGISTERED(name, witness, true)
