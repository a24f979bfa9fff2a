#include "script/actions/ActionListing.h"

#include <string_view>

std::vector<std::string> ActionListing::lines(const std::vector<ScriptObjectPtr> &statements) {
    std::vector<std::string> lines;
    int level = 0;
    for (const auto &statement : statements) {
        const std::string_view text = statement ? std::string_view(statement->stringValue()) : std::string_view();
        size_t start = 0;
        while (true) {
            const size_t end = text.find('\n', start);
            const std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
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
