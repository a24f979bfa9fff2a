/*
 * Maps action codes to names and back by scanning one shared table in order; a miss gives an empty
 * result.
 */
#include "script/actions/ActionCode.h"

std::string_view actionName(ActionCode code) {
    for (const auto &entry : actionCodeNames)
        if (entry.code == code)
            return entry.name;
    return {};
}

std::optional<ActionCode> actionCodeNamed(std::string_view name) {
    for (const auto &entry : actionCodeNames)
        if (entry.name == name)
            return entry.code;
    return std::nullopt;
}
