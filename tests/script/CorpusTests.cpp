/*
 * Parses the action code of the corpus movies and checks that each listing has balanced braces and
 * ends without indentation. The first test finds frame and init actions with its own walk over the
 * records: actionsOfMovie unpacks the file and skips its header, collectActions gathers the
 * bodies, and four threads parse them. The second loads whole movies through SWFMovie and looks at
 * clip and button actions. Both use checkListing, whose empty string means no problem.
 */
#include "TestBytes.h"
#include "model/DataExtensions.h"
#include "model/SWFData.h"
#include "platform/PlatformException.h"
#include "script/ActionScript.h"
#include "support/ActionLists.h"
#include "support/ParallelSweep.h"
#include "support/SWFRecordWalker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

namespace {

struct ActionList {
    int version;
    // The bytes are a copy, so a list outlives the movie data it came from.
    Bytes bytes;
};

// The DoAction and DoInitAction bodies of a movie, sprites included, by a short walk over the records.
void collectActions(SWFData &data, int version, std::vector<ActionList> &lists, int depth) {
    while (data.remaining() >= 2) {
        // The upper ten bits are the code and the lower six the length, where 0x3F announces a
        // four-byte length: 0x033F is code 12 with a long length.
        const int header = data.readUI16();
        const int code = header >> 6;
        uint32_t length = header & 0x3F;
        if (length == 0x3F) {
            if (data.remaining() < 4)
                return;
            length = data.readUI32();
        }
        // A record cut off by the end of the data ends the walk; lists found so far stay.
        if (length > data.remaining())
            return;
        SWFData body = data.read(length);
        // Code 59 starts with a two-byte sprite ID and code 39 with an ID and a frame count, which
        // must be skipped to reach the actions or the inner records. Sprites are entered from the
        // top level only.
        if (code == 12)
            lists.push_back({version, body.copyBytes()});
        else if (code == 59 && body.remaining() >= 2)
            lists.push_back({version, Bytes(body.bytes() + 2, body.bytes() + body.length())});
        else if (code == 39 && depth == 0 && body.remaining() >= 4) {
            body.skip(4);
            collectActions(body, version, lists, depth + 1);
        }
        if (code == 0)
            return;
    }
}

std::vector<ActionList> actionsOfMovie(const std::filesystem::path &path) {
    std::ifstream file(path, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<ActionList> lists;
    if (bytes.size() < 8 || bytes[1] != 'W' || bytes[2] != 'S' || (bytes[0] != 'F' && bytes[0] != 'C'))
        return lists;
    const int version = bytes[3];
    if (bytes[0] == 'C') {
        // The stored length is passed to inflate capped at 256 MiB. The cast keeps a top byte of
        // 0x80 or more from being shifted into the sign bit of an int.
        const uint32_t length = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | static_cast<uint32_t>(bytes[7]) << 24;
        auto body = inflate(ByteView(bytes).subspan(8), std::min<uint32_t>(length, 256u << 20));
        if (!body)
            return lists;
        // The eight header bytes stay in front, so position 8 starts the body for both signatures.
        bytes.resize(8);
        bytes.insert(bytes.end(), body->begin(), body->end());
    }
    // collectActions fills lists by reference, so a read past the end keeps the lists gathered
    // before it.
    try {
        SWFData data(std::move(bytes));
        data.setPosition(8);
        data.readRect();
        data.readUI16();
        data.readUI16();
        collectActions(data, version, lists, 0);
    } catch (const RangeException &) {
    }
    return lists;
}

// What every listing must keep: braces in balance and the indentation back at zero at the end.
std::string checkListing(const std::vector<std::string> &lines) {
    long balance = 0;
    for (const auto &line : lines) {
        // Braces inside quoted strings do not count. A backslash there skips the next character,
        // so an escaped quote does not end the string.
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
    std::vector<std::filesystem::path> movies;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(CORPUS_DIR "/players"))
        if (entry.is_regular_file() && entry.path().extension() == ".swf")
            movies.push_back(entry.path());
    std::sort(movies.begin(), movies.end());
    ASSERT_FALSE(movies.empty());

    std::atomic<size_t> next{0};
    std::mutex failuresLock;
    std::vector<std::string> failures;
    auto worker = [&] {
        // Each fetch from the atomic counter hands out a different index, so no movie is taken by
        // two threads.
        for (size_t i = next++; i < movies.size(); i = next++) {
            for (const auto &list : actionsOfMovie(movies[i])) {
                std::string problem;
                // An exception leaving a thread function would end the whole process, so it
                // becomes a failure text.
                try {
                    ActionScript script(list.version);
                    SWFData data(list.bytes);
                    script.parse(data);
                    problem = checkListing(script.scriptArray());
                } catch (const std::exception &error) {
                    problem = std::string("exception: ") + error.what();
                }
                if (!problem.empty()) {
                    std::lock_guard lock(failuresLock);
                    failures.push_back(movies[i].string() + ": " + problem);
                }
            }
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(worker);
    for (auto &thread : threads)
        thread.join();
    for (const auto &failure : failures)
        ADD_FAILURE() << failure;
}

} // namespace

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
        // Once a movie has a failure the rest of its lists are skipped, so the report names the
        // first.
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
