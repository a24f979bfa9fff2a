#pragma once

#include <string>

// Whether a member name can be written after a dot.
bool isIdentifier(const std::string &name);
// Whether a rendered text is one double-quoted literal.
inline bool isQuotedLiteral(const std::string &text) {
    return text.size() >= 2 && text.front() == '"' && text.back() == '"';
}
// The name a register without a name of its own prints as: "v" and its number.
std::string registerName(int number);
