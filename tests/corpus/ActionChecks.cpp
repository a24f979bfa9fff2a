// The decompiler on every action list of each loaded movie.
#include "corpus/CorpusSweep.h"
#include "script/actions/ActionScript.h"
#include "support/ActionLists.h"
#include "support/ListingCheck.h"

#include <gtest/gtest.h>

namespace {

std::string checkScript(ActionScript &script) {
    try {
        return checkListing(script.scriptArray());
    } catch (const std::exception &error) {
        return std::string("exception: ") + error.what();
    }
}

// A list the load did not reach (inside a sprite that failed) is decompiled from its body, as the load would.
std::string checkBody(int version, SWFData body) {
    try {
        ActionScript script(version);
        script.parse(body);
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
    for (const auto &object : movie.objects) {
        SCOPED_TRACE("code " + std::to_string(object->type()));
        ActionScript *script = nullptr;
        if (auto *action = dynamic_cast<SWFDoAction *>(object.get()))
            script = action->actionScript();
        else if (auto *init = dynamic_cast<SWFDoInitAction *>(object.get()))
            script = init->actionScript();
        if (script) {
            ++lists;
            EXPECT_EQ(checkScript(*script), "");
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
                EXPECT_EQ(checkBody(object->version(), body.read(body.remaining())), "");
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
        EXPECT_EQ(checkScript(script), "") << where;
    });
    return lists;
}

} // namespace
