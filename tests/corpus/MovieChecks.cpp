// The movie load against a plain walk of the same file.
#include "corpus/CorpusSweep.h"
#include "model/timeline/DefineSprite.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Codes of every tag before the End tag, each sprite's own tags after it, as deep as a walk goes (depth counts the
// sprites around the timeline). A sprite that could not be read is a plain tag: its records count as a walk finds
// them.
void flatten(const SWFTimeline &timeline, std::vector<int> &out, int depth = 0) {
    for (const auto &tag : timeline.tags()) {
        if (tag->type() == 0)
            return;
        out.push_back(tag->type());
        if (depth >= kMaxSpriteDepth)
            continue;
        if (auto *sprite = dynamic_cast<const DefineSprite *>(tag.get())) {
            flatten(*sprite, out, depth + 1);
        } else if (tag->type() == 39 && tag->data() && tag->data()->length() >= 4) {
            SWFData body = *tag->data();
            body.setPosition(4);
            walkSWFRecords(
                body, [&out](int code, SWFData &) { out.push_back(code); }, depth + 1);
        }
    }
}

// A file loads exactly when the walk reads it, with one tag per record and the walk's version.
CORPUS_CHECK(LoadsWithOneTagPerRecord, "players/avm1/place_and_lookup/test.swf") {
    if (static_cast<bool>(movie.movie) != movie.walk.has_value()) {
        ADD_FAILURE() << (movie.movie ? "loaded a file the walk cannot read" : "did not load");
        return 0;
    }
    if (!movie.movie)
        return 0;
    std::vector<int> expected;
    for (const auto &r : movie.walk->records)
        expected.push_back(r.code);
    std::vector<int> actual;
    flatten(*movie.movie, actual);
    if (actual != expected) {
        auto a = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end()).first;
        ADD_FAILURE() << "tags differ from the records at " << a - actual.begin() << " of " << expected.size();
    }
    EXPECT_EQ(movie.movie->version(), movie.walk->version);
    return 1;
}

} // namespace
