#pragma once

#include "script/actions/ScriptObject.h"

#include <string>
#include <vector>

// The listing writer: the text of each top-level statement, cut into lines, each indented by three blanks
// per brace or case label open before it.
class ActionListing {
public:
    static std::vector<std::string> lines(const std::vector<ScriptObjectPtr> &statements);
};
