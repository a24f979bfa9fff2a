// The movie load against a plain walk of the same file.
#include "corpus/CorpusSweep.h"
#include "model/TagCode.h"
#include "model/bitmaps/SWFImage.h"
#include "model/buttons/DefineButton.h"
#include "model/io/SWFRecordHeader.h"
#include "model/shapes/DefineMorphShape.h"
#include "model/shapes/DefineShape.h"
#include "model/sound/DefineSound.h"
#include "model/text/DefineEditText.h"
#include "model/text/DefineFont.h"
#include "model/text/DefineText.h"
#include "model/timeline/DefineSprite.h"
#include "model/timeline/ZezazLayer.h"
#include "model/video/DefineQuicktime.h"
#include "model/video/DefineVideoStream.h"
#include "platform/PlatformException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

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

template <class T> bool isA(const SWFTag &tag) {
    return dynamic_cast<const T *>(&tag) != nullptr;
}

// The definition codes and the class that each reaches the library as.
const std::vector<std::pair<std::set<int>, bool (*)(const SWFTag &)>> kDefinitionClasses = {
    {{2, 22, 32, 83}, isA<DefineShape>}, {{6, 20, 21, 35, 36}, isA<SWFImage>}, {{7, 34}, isA<DefineButton>},
    {{10, 48, 75}, isA<DefineFont>},     {{11, 33}, isA<DefineText>},          {{14}, isA<DefineSound>},
    {{37}, isA<DefineEditText>},         {{38}, isA<DefineQuicktime>},         {{39}, isA<DefineSprite>},
    {{46, 84}, isA<DefineMorphShape>},   {{60}, isA<DefineVideoStream>},
};

// Every defined ID has its last definition in the library, as the class of that definition's code.
CORPUS_CHECK(EveryDefinitionReachesTheLibraryAsItsClass, "players/avm1/attach_movie_stop/test.swf") {
    if (!movie.movie)
        return 0;
    auto classOf = [](int code) {
        return std::find_if(kDefinitionClasses.begin(), kDefinitionClasses.end(),
                            [code](const auto &row) { return row.first.count(code) != 0; });
    };
    // Only definition records name a character ID first; the last one of each ID is the one the library keeps.
    std::map<int, int> lastCode;
    for (const auto &record : movie.walk->records) {
        SWFData body = record.body;
        body.setPosition(0);
        if (classOf(record.code) != kDefinitionClasses.end() && body.length() >= 2)
            lastCode[body.readUI16()] = record.code;
    }
    for (const auto &[ID, code] : lastCode) {
        auto entry = movie.movie->library().find(ID);
        EXPECT_TRUE(entry != movie.movie->library().end() && classOf(code)->second(*entry->second))
            << "definition " << ID << " of code " << code << " not in the library as its class";
    }
    return static_cast<int>(lastCode.size());
}

// The depths that the main timeline's placements and removals name, read plainly from its records.
std::set<int> placedDepths(SWFData tags) {
    // Where the depth stands in the body of each code.
    const std::map<int, uint32_t> depthOffsets = {{TagCode::PlaceObject, 2},
                                                  {TagCode::RemoveObject, 2},
                                                  {TagCode::PlaceObject2, 1},
                                                  {TagCode::RemoveObject2, 0},
                                                  {TagCode::PlaceObject3, 2}};
    std::set<int> depths;
    while (tags.remaining() >= 2) {
        SWFRecordHeader header;
        SWFData body;
        try {
            header = SWFRecordHeader::readWithBody(tags, body);
        } catch (const RangeException &) {
            break;
        }
        if (header.code == TagCode::End)
            break;
        auto offset = depthOffsets.find(header.code);
        if (offset != depthOffsets.end() && body.length() >= offset->second + 2) {
            body.setPosition(offset->second);
            depths.insert(body.readUI16());
        }
    }
    return depths;
}

// The main timeline has a layer for every depth its records place or remove at, and no other; a timeline with
// nothing placed answers one empty layer at depth 1.
CORPUS_CHECK(MainTimelineLayersMatchThePlacedDepths, "players/timeline/clip_action_no_key_code/original.swf") {
    if (!movie.movie)
        return 0;
    std::set<int> placed = placedDepths(readSWFMovieFile(movie.file)->tags);
    std::set<int> layers;
    for (ZezazLayer *layer : movie.movie->sortedLayers())
        if (layer->depth() < SWFTimeline::SoundLayerDepth)
            layers.insert(layer->depth());
    EXPECT_TRUE(layers == placed || (placed.empty() && layers == std::set<int>{1}))
        << "layers do not match the depths placed";
    return static_cast<int>(placed.size());
}

} // namespace
