#include "script/actions/ScriptText.h"

namespace {

// ASCII by the byte, whatever the process's locale: names are checked for every member access.
bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

bool isLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

bool isIdentifier(std::string_view name) {
    if (name.empty() || isDigit(static_cast<unsigned char>(name[0])))
        return false;
    for (unsigned char c : name)
        if (!(isLetter(c) || isDigit(c) || c == '_' || c == '$' || c >= 0x80))
            return false;
    return true;
}

std::string registerName(int number) {
    std::string name = "v";
    name += std::to_string(number);
    return name;
}
