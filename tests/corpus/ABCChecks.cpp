// The byte-code tags of each loaded movie.
#include "corpus/CorpusSweep.h"
#include "model/DoABC.h"

#include <gtest/gtest.h>

namespace {

// Every byte-code tag parses to its end without a logged failure and writes back its record's body.
CORPUS_CHECK(ByteCodeParsesToItsEnd, "players/avm2/doabc_is_eager/test.swf") {
    if (!movie.walk)
        return 0;
    std::vector<Bytes> bodies;
    for (const SWFRecord &record : movie.walk->records)
        if (record.code == 72 || record.code == 82)
            bodies.push_back(record.body.copyBytes());
    std::vector<std::shared_ptr<DoABC>> tags = movie.objectsOf<DoABC>();
    if (!movie.movie)
        return 0;
    EXPECT_EQ(tags.size(), bodies.size());
    for (const std::string &message : movie.log)
        EXPECT_FALSE(message.starts_with("DoABC")) << message;
    for (size_t i = 0; i < tags.size() && i < bodies.size(); ++i) {
        SCOPED_TRACE("byte-code tag " + std::to_string(i));
        EXPECT_TRUE(tags[i]->dataRepresentation() == bodies[i]);
        if (!tags[i]->abcFile()) {
            ADD_FAILURE() << "the byte code did not parse";
            continue;
        }
        EXPECT_EQ(tags[i]->abcFile()->data().remaining(), 0u);
    }
    return static_cast<int>(tags.size());
}

} // namespace
