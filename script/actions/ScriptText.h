#pragma once

#include <string>
#include <string_view>

// Whether a member name can be written after a dot.
bool isIdentifier(std::string_view name);
// Whether a rendered text is one double-quoted literal.
inline bool isQuotedLiteral(std::string_view text) {
    return text.size() >= 2 && text.front() == '"' && text.back() == '"';
}
// The name a register without a name of its own prints as: "v" and its number.
std::string registerName(int number);
