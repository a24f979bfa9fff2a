/*
 * Drops empty and already listed sentences by a linear search on each add, and joins the rest with
 * newlines between them, none trailing.
 */
#include "model/Warnings.h"

#include <algorithm>

void Warnings::addWarning(std::string sentence) {
    if (sentence.empty() || std::find(_warnings.begin(), _warnings.end(), sentence) != _warnings.end())
        return;
    _warnings.push_back(std::move(sentence));
}

std::string Warnings::text() const {
    std::string out;
    for (const auto &sentence : _warnings) {
        if (!out.empty())
            out += '\n';
        out += sentence;
    }
    return out;
}
