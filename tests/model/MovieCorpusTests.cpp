#include "TestBytes.h"
#include "model/SWFMovie.h"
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
#include "model/video/DefineQuicktime.h"
#include "model/video/DefineVideoStream.h"
#include "platform/PlatformException.h"
#include "support/ParallelSweep.h"
#include "support/SWFRecordWalker.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

namespace {

const std::filesystem::path kCorpus = CORPUS_DIR;

// The reference parser names tags by family; any code of the family matches.
const std::map<std::string, std::set<int>> kTagFamilies = {
    {"ShowFrame", {1}},
    {"DefineShape", {2, 22, 32, 83}},
    {"PlaceObject", {4, 26, 70}},
    {"SetBackgroundColor", {9}},
    {"DefineFont", {10, 48, 75}},
    {"DefineText", {11, 33}},
    {"DefineMorphShape", {46, 84}},
    {"FileAttributes", {69}},
    {"DefineFontAlignZones", {73}},
    {"CsmTextSettings", {74}},
    {"Metadata", {77}},
    {"DefineSceneAndFrameLabelData", {86}},
    {"DefineFontName", {88}},
};

TEST(MovieCorpus, WholeMoviesAgreeWithTheirDecodedForm) {
    int movies = 0;
    for (const auto &entry : std::filesystem::directory_iterator(kCorpus / "movies")) {
        if (!entry.is_directory())
            continue;
        ++movies;
        SCOPED_TRACE(entry.path().filename().string());
        nlohmann::json ast = nlohmann::json::parse(std::ifstream(entry.path() / "ast.json"));
        SWFMovie movie(-1, -1);
        ASSERT_TRUE(movie.loadData(readFileBytes(entry.path() / "main.swf"), true));
        const auto &header = ast["header"];
        EXPECT_EQ(movie.version(), header["swf_version"].get<int>());
        EXPECT_EQ(movie.width() * 20, header["frame_size"]["x_max"].get<int>());
        EXPECT_EQ(movie.height() * 20, header["frame_size"]["y_max"].get<int>());
        EXPECT_EQ(movie.frameRate(), header["frame_rate"].get<float>() / 256.0f);
        EXPECT_EQ(movie.frameCount(), header["frame_count"].get<int>());
        const auto &tags = ast["tags"];
        ASSERT_EQ(movie.tags().size(), tags.size() + 1) << "and the End tag";
        for (size_t i = 0; i < tags.size(); ++i) {
            std::string type = tags[i]["type"];
            ASSERT_TRUE(kTagFamilies.count(type)) << type;
            EXPECT_TRUE(kTagFamilies.at(type).count(movie.tags()[i]->type())) << i << ": " << type;
        }
        EXPECT_EQ(movie.tags().back()->type(), 0);
    }
    EXPECT_GT(movies, 0);
}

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
std::string checkDefinitions(const SWFMovie &movie, const std::vector<SWFRecord> &records) {
    std::map<int, int> lastCode;
    for (const auto &record : records) {
        SWFData body = record.body;
        if (body.length() >= 2)
            lastCode[body.readUI16()] = record.code;
    }
    for (const auto &[ID, code] : lastCode) {
        auto row = std::find_if(kDefinitionClasses.begin(), kDefinitionClasses.end(),
                                [code = code](const auto &r) { return r.first.count(code) != 0; });
        if (row == kDefinitionClasses.end())
            continue;
        auto entry = movie.library().find(ID);
        if (entry == movie.library().end() || !row->second(*entry->second))
            return "definition " + std::to_string(ID) + " of code " + std::to_string(code) +
                   " not in the library as its class";
    }
    return {};
}

// The depths that the main timeline's placements and removals name, read plainly from its records.
std::set<int> placedDepths(SWFData tags) {
    // Where the depth stands in the body of each code.
    const std::map<int, uint32_t> depthOffsets = {{4, 2}, {5, 2}, {26, 1}, {28, 0}, {70, 2}};
    std::set<int> depths;
    while (tags.remaining() >= 2) {
        SWFRecordHeader header;
        SWFData body;
        try {
            header = SWFRecordHeader::readWithBody(tags, body);
        } catch (const RangeException &) {
            break;
        }
        if (header.code == 0)
            break;
        auto offset = depthOffsets.find(header.code);
        if (offset != depthOffsets.end() && body.length() >= offset->second + 2) {
            body.setPosition(offset->second);
            depths.insert(body.readUI16());
        }
    }
    return depths;
}

// The layers of the main timeline that hold placements and removals; a timeline without layers answers one empty
// layer at depth 1, which stands for nothing placed.
std::set<int> layerDepths(SWFMovie &movie) {
    std::set<int> depths;
    for (ZezazLayer *layer : movie.sortedLayers())
        if (layer->depth() < SWFTimeline::SoundLayerDepth)
            depths.insert(layer->depth());
    return depths;
}

std::string checkMovie(const std::filesystem::path &path) {
    std::optional<SWFMovieRecords> walked = readSWFRecords(path);
    SWFMovie movie(-1, -1);
    bool loaded = movie.loadData(readFileBytes(path), true);
    if (loaded != walked.has_value())
        return loaded ? "loaded a file the walk cannot read" : "did not load";
    if (!loaded)
        return {};
    std::vector<int> expected;
    for (const auto &r : walked->records)
        expected.push_back(r.code);
    std::vector<int> actual;
    flatten(movie, actual);
    if (actual != expected) {
        auto a = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end()).first;
        return "tags differ from the records at " + std::to_string(a - actual.begin()) + " of " +
               std::to_string(expected.size());
    }
    if (movie.version() != walked->version)
        return "version";
    if (std::string missing = checkDefinitions(movie, walked->records); !missing.empty())
        return missing;
    std::set<int> placed = placedDepths(readSWFMovieFile(path)->tags);
    std::set<int> layers = layerDepths(movie);
    if (layers != placed && !(placed.empty() && layers == std::set<int>{1}))
        return "layers do not match the depths placed";
    return {};
}

// Every player movie loads with one tag per record, every definition in the library as its class and a layer for
// every depth its main timeline places or removes at.
TEST(MovieCorpus, EveryPlayerMovieLoadsWithOneTagPerRecord) {
    std::vector<std::filesystem::path> paths = corpusMovies(kCorpus / "players");
    ASSERT_FALSE(paths.empty());
    sweepInParallel(paths, checkMovie);
}

} // namespace
