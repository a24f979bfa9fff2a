#include "script/actions/ScriptText.h"

#include <cctype>

bool isIdentifier(std::string_view name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])))
        return false;
    for (unsigned char c : name)
        if (!(std::isalnum(c) || c == '_' || c == '$' || c >= 0x80))
            return false;
    return true;
}

std::string registerName(int number) {
    std::string name = "v";
    name += std::to_string(number);
    return name;
}
