#include "TestBytes.h"
#include "model/SWFMovie.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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

} // namespace
