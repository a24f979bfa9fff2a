#include "model/DoABC.h"
#include "platform/Log.h"
#include "support/SWFRecordWalker.h"

#include <gtest/gtest.h>

// Every byte-code tag of the second-machine movies parses to its end without a failure.
TEST(ABCCorpus, EveryByteCodeTagParsesToItsEnd) {
    std::vector<std::string> failures;
    auto previous = setLogHandler([&failures](std::string_view m) {
        if (m.starts_with("DoABC"))
            failures.emplace_back(m);
    });
    int tags = 0;
    for (const auto &path : corpusMovies(std::filesystem::path(CORPUS_DIR) / "players" / "avm2")) {
        auto movie = readSWFRecords(path);
        if (!movie)
            continue;
        for (auto &record : movie->records) {
            if (record.code != 72 && record.code != 82)
                continue;
            SCOPED_TRACE(path.string());
            failures.clear();
            SWFData body = record.body;
            DoABC tag(record.code, movie->version, body);
            ++tags;
            EXPECT_EQ(failures, std::vector<std::string>{});
            ASSERT_NE(tag.abcFile(), nullptr);
            EXPECT_EQ(tag.abcFile()->data().remaining(), 0u);
            EXPECT_EQ(tag.dataRepresentation(), record.body.copyBytes());
        }
    }
    setLogHandler(std::move(previous));
    // Finding no tag at all would mean the walk over the movies is broken.
    EXPECT_GT(tags, 0);
}
