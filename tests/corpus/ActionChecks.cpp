// The decompiler on every action list of each loaded movie.
#include "corpus/CorpusSweep.h"
#include "script/actions/ActionScript.h"
#include "support/ActionLists.h"
#include "support/ListingCheck.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

// Every listing of the shard, named by movie and list, for one run of the outside parser at its end.
std::vector<std::pair<std::string, std::string>> &gatheredListings() {
    static std::vector<std::pair<std::string, std::string>> listings;
    return listings;
}

void gather(const CorpusMovie &movie, const std::string &where, const std::vector<std::string> &lines) {
    std::string text;
    for (const auto &line : lines)
        text += line + "\n";
    gatheredListings().emplace_back(movie.path.lexically_relative(CORPUS_DIR).string() + ", " + where, std::move(text));
}

std::string checkScript(const CorpusMovie &movie, const std::string &where, ActionScript &script) {
    try {
        gather(movie, where, script.scriptArray());
        return checkListing(script.scriptArray());
    } catch (const std::exception &error) {
        return std::string("exception: ") + error.what();
    }
}

// A list the load did not reach (inside a sprite that failed) is decompiled from its body, as the load would.
std::string checkBody(const CorpusMovie &movie, const std::string &where, int version, SWFData body) {
    try {
        ActionScript script(version);
        script.parse(body);
        gather(movie, where, script.scriptArray());
        return checkListing(script.scriptArray());
    } catch (const std::exception &error) {
        return std::string("exception: ") + error.what();
    }
}

bool isActionCode(int code, const SWFData &body) {
    return code == 12 || (code == 59 && body.length() >= 2);
}

// Every frame and init action list: those the load made, and those inside sprites it could not read.
CORPUS_CHECK(FrameAndInitActionsDecompile, "players/from_gnash/misc-swfmill.all/trace-as2/shortstack/test.swf") {
    int lists = 0;
    for (size_t index = 0; index < movie.objects.size(); ++index) {
        const auto &object = movie.objects[index];
        const std::string where = "object " + std::to_string(index) + " code " + std::to_string(object->type());
        SCOPED_TRACE(where);
        ActionScript *script = nullptr;
        if (auto *action = dynamic_cast<SWFDoAction *>(object.get()))
            script = action->actionScript();
        else if (auto *init = dynamic_cast<SWFDoInitAction *>(object.get()))
            script = init->actionScript();
        if (script) {
            ++lists;
            EXPECT_EQ(checkScript(movie, where, *script), "");
        } else if (object->data() && isActionCode(object->type(), *object->data())) {
            ADD_FAILURE() << "the action tag did not read";
        } else if (object->type() == 39 && !dynamic_cast<SWFTimeline *>(object.get()) && object->data() &&
                   object->data()->length() >= 4) {
            SWFData nested = *object->data();
            nested.setPosition(4);
            walkSWFRecords(nested, [&](int code, SWFData &body) {
                if (!isActionCode(code, body))
                    return;
                ++lists;
                if (code == 59)
                    body.setPosition(2);
                EXPECT_EQ(checkBody(movie, where + " list " + std::to_string(lists), object->version(),
                                    body.read(body.remaining())),
                          "");
            });
        }
    }
    return lists;
}

// Clip actions and button actions, reached through the loaded movie as the viewer reaches them.
CORPUS_CHECK(ClipAndButtonActionsDecompile, "players/avm1/button_keypress/test.swf") {
    if (!movie.movie)
        return 0;
    int lists = 0;
    forEachActionList(*movie.movie, [&](const SWFTag &tag, const std::string &where, ActionScript &script) {
        if (!dynamic_cast<const PlaceObject *>(&tag) && !dynamic_cast<const DefineButton *>(&tag))
            return;
        ++lists;
        EXPECT_EQ(checkScript(movie, where, script), "") << where;
    });
    return lists;
}

// Every listing is source an ECMAScript parser (acorn, which tools/setup installs) reads, once the forms that
// are ActionScript alone are rewritten; slash and colon paths, which ActionScript reads, the script counts
// apart. One parser run takes all the listings of a shard.
CORPUS_FINISH(ListingsParseAsECMAScript) {
    auto &listings = gatheredListings();
    if (listings.empty())
        return;
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("vornel-listings-" + std::to_string(getpid()) + ".json");
    {
        nlohmann::json all = nlohmann::json::array();
        for (const auto &[name, text] : listings)
            all.push_back({{"name", name}, {"text", text}});
        std::ofstream(file) << all.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    listings.clear();
    const std::string command = "node '" TEST_SOURCE_DIR "/corpus/parseListings.js' '" TEST_SOURCE_DIR
                                "/../tools/node_modules' '" +
                                file.string() + "' 2>&1";
    std::string output;
    if (FILE *parser = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (size_t read = fread(buffer, 1, sizeof buffer, parser))
            output.append(buffer, read);
        const int status = pclose(parser);
        EXPECT_EQ(status, 0) << "the parser did not run (tools/setup installs Node.js and acorn): " << output;
    } else {
        ADD_FAILURE() << "could not start Node.js";
    }
    std::filesystem::remove(file);
    std::istringstream lines(output);
    std::string line;
    bool counted = false;
    while (std::getline(lines, line)) {
        const auto result = nlohmann::json::parse(line, nullptr, false);
        if (result.is_discarded() || !result.is_object())
            continue;
        if (result.contains("lists"))
            counted = true;
        else
            ADD_FAILURE() << result.value("name", "") << ": " << result.value("error", "") << " in \""
                          << result.value("line", "") << "\"";
    }
    EXPECT_TRUE(counted) << output;
}

} // namespace
