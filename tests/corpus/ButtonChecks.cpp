// The buttons of each loaded movie: their states answer every frame, and what they write reads back the same.
#include "corpus/CorpusSweep.h"
#include "model/buttons/DefineButton.h"
#include "platform/PlatformException.h"
#include "script/actions/ActionScript.h"

#include <gtest/gtest.h>

namespace {

size_t conditionCount(const DefineButton &button) {
    const auto *conditions = std::get_if<DefineButton::Conditions>(&button.actions());
    return conditions ? conditions->size() : 0;
}

// Records, actions and offsets included.
CORPUS_CHECK(ButtonsWriteWhatTheyRead, "players/avm1/mouse_events/test.swf") {
    int buttons = 0;
    for (const auto &button : movie.objectsOf<DefineButton>()) {
        SCOPED_TRACE("button " + std::to_string(button->ID()));
        ++buttons;
        for (int frame = 0; frame < button->frameCount(); ++frame)
            button->displayListAtIndex(frame, true);
        if (const auto *script = std::get_if<std::shared_ptr<ActionScript>>(&button->actions()); script && *script)
            (*script)->script();

        Bytes written = button->dataRepresentation();
        SWFData data(written);
        SWFTimeline parent(-1, button->version());
        std::unique_ptr<DefineButton> reread;
        try {
            reread = std::make_unique<DefineButton>(button->type(), button->version(), data, &parent);
        } catch (const PlatformException &error) {
            ADD_FAILURE() << "the written button does not read: " << error.what();
            continue;
        }
        EXPECT_EQ(reread->buttonRecords().size(), button->buttonRecords().size());
        EXPECT_EQ(conditionCount(*reread), conditionCount(*button));
        EXPECT_EQ(reread->hasActions(), button->hasActions());
        // A first-kind button without actions is written with the action end flag the format requires, and reads
        // back without actions.
        if (button->type() == 7 && !button->hasActions()) {
            EXPECT_EQ(written.back(), 0);
            EXPECT_TRUE(std::holds_alternative<std::monostate>(reread->actions()));
        }
        EXPECT_TRUE(reread->dataRepresentation() == written);
    }
    return buttons;
}

} // namespace
