#pragma once

// What every decompiled listing must keep, whatever bytes it came from.

#include <string>
#include <vector>

// Braces in balance and the indentation back at zero at the end; an empty text when both hold, else what broke.
inline std::string checkListing(const std::vector<std::string> &lines) {
    long balance = 0;
    for (const auto &line : lines) {
        bool quoted = false;
        for (size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (c == '\\' && quoted)
                ++i;
            else if (c == '"')
                quoted = !quoted;
            else if (!quoted && c == '{')
                ++balance;
            else if (!quoted && c == '}')
                --balance;
        }
    }
    if (balance != 0)
        return "braces out of balance by " + std::to_string(balance);
    if (!lines.empty() && lines.back().starts_with(" "))
        return "indentation not back at zero";
    return "";
}
