/*
 * Walks the movie's action tags once, finds the kind of each by a cast, and hands every script it
 * holds to the visitor with a short text saying where it came from. That text is meant for
 * messages, and the visitor gets the script by reference, so it can change it.
 */
#pragma once

// Every decompiled action list of a loaded movie, in the order of its action tags: frame and init actions,
// clip actions of placements, and the actions of buttons (one list per condition for the second kind).

#include "model/SWFMovie.h"
#include "model/buttons/ButtonCondAction.h"
#include "model/buttons/DefineButton.h"
#include "model/timeline/PlaceObject.h"
#include "model/timeline/SWFDoAction.h"
#include "model/timeline/SWFDoInitAction.h"
#include "script/actions/ActionScript.h"

#include <functional>
#include <string>
#include <variant>

using ActionListVisitor = std::function<void(const SWFTag &tag, const std::string &where, ActionScript &script)>;

inline void forEachActionList(const SWFMovie &movie, const ActionListVisitor &visit) {
    // Lists that are absent are passed over here, so the visitor never has to deal with a null
    // script.
    auto add = [&visit](const SWFTag &tag, const std::string &where, ActionScript *script) {
        if (script)
            visit(tag, where, *script);
    };
    for (const auto &tag : movie.actionTags()) {
        // A button holds either one script or a set of conditions with a script each, so one
        // button may call the visitor several times with the same tag.
        if (auto *button = dynamic_cast<DefineButton *>(tag.get())) {
            std::string where = button->name();
            if (auto *actions = std::get_if<std::shared_ptr<ActionScript>>(&button->actions()))
                add(*button, where, actions->get());
            else if (auto *conditions = std::get_if<DefineButton::Conditions>(&button->actions()))
                for (const auto &condition : *conditions)
                    add(*button, where + " condition " + std::to_string(condition->conditions()),
                        condition->actionScript().get());
        } else if (auto *action = dynamic_cast<SWFDoAction *>(tag.get())) {
            // An action without a timeline is still visited, with ? for the timeline's name.
            add(*tag,
                (action->timeline() ? action->timeline()->name() : "?") + " frame " +
                    std::to_string(action->position()),
                action->actionScript());
        } else if (auto *init = dynamic_cast<SWFDoInitAction *>(tag.get())) {
            add(*tag, "Symbol " + std::to_string(init->objectID()) + " init", init->actionScript());
        } else if (auto *place = dynamic_cast<PlaceObject *>(tag.get())) {
            add(*tag, "depth " + std::to_string(place->depth()), place->clipActions().get());
        }
    }
}
