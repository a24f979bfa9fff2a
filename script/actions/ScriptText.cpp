#include "script/actions/ScriptText.h"

#include <algorithm>
#include <iterator>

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

bool isVariableName(std::string_view name) {
    if (isIdentifier(name))
        return true;
    // A path of the older syntax may leave out a name between separators ("../a", "/:x", "clip2//:val"); a
    // path of dots alone is a chain of members, every one a name.
    const bool slashed = name.find_first_of("/:") != std::string_view::npos;
    size_t start = 0;
    while (start <= name.size()) {
        const size_t end = std::min(name.find_first_of("/:.", start), name.size());
        const std::string_view piece = name.substr(start, end - start);
        if (piece.empty() ? !slashed : !isIdentifier(piece))
            return false;
        start = end + 1;
    }
    return true;
}

bool isReservedWord(std::string_view name) {
    // The words of ECMAScript that no assignment takes; "super", "enum" and "const" are names here.
    static constexpr std::string_view words[] = {
        "break", "case",       "catch",   "class", "continue", "debugger", "default",    "delete",    "do",
        "else",  "export",     "extends", "false", "finally",  "for",      "function",   "if",        "import",
        "in",    "instanceof", "new",     "null",  "return",   "switch",   "this",       "throw",     "true",
        "try",   "typeof",     "var",     "void",  "while",    "with",     "implements", "interface", "package",
    };
    return std::find(std::begin(words), std::end(words), name) != std::end(words);
}

std::string registerName(int number) {
    std::string name = "v";
    name += std::to_string(number);
    return name;
}
