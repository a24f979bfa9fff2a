#pragma once

#include <string>
#include <string_view>

// Whether a member name can be written after a dot.
bool isIdentifier(std::string_view name);
// Whether a variable name reads back as itself: an identifier, or a path of identifiers joined by "/", "."
// and ":" (the slash and colon paths of the older syntax, "/clip:x", "../a", "_root.a").
bool isVariableName(std::string_view name);
// Whether a name is a word the language keeps for itself, which no assignment can take as its target.
bool isReservedWord(std::string_view name);
// Whether a rendered text is one double-quoted literal.
inline bool isQuotedLiteral(std::string_view text) {
    return text.size() >= 2 && text.front() == '"' && text.back() == '"';
}
// The name a register without a name of its own prints as: "v" and its number.
std::string registerName(int number);
