/*
 * Turns statements into indented lines by looking at nothing but how each line begins and ends.
 * The level carries over from one statement to the next, so an opening brace in one indents those
 * after it until a closing line.
 */
#include "script/actions/ActionListing.h"

#include <string_view>

std::vector<std::string> ActionListing::lines(const std::vector<ScriptObjectPtr> &statements) {
    std::vector<std::string> lines;
    int level = 0;
    // One buffer for every statement: a statement's text is split into lines at once and not kept.
    std::string text;
    for (const auto &statement : statements) {
        text.clear();
        if (statement)
            statement->appendText(text);
        size_t start = 0;
        while (true) {
            const size_t end = text.find('\n', start);
            const std::string_view line =
                std::string_view(text).substr(start, end == std::string_view::npos ? end : end - start);
            // A label takes back the level its switch or the previous label opened, then its colon
            // opens one again, so labels line up with the switch.
            if (line.starts_with("}") || line.starts_with("default ") || line.starts_with("case "))
                --level;
            const size_t indent = level > 0 ? 3 * static_cast<size_t>(level) : 0;
            std::string &out = lines.emplace_back();
            out.reserve(indent + line.size());
            out.append(indent, ' ');
            out.append(line);
            if (!line.empty() && (line.back() == '{' || line.back() == ':'))
                ++level;
            if (end == std::string_view::npos)
                break;
            start = end + 1;
        }
    }
    return lines;
}
