#pragma once

#include <string>
#include <vector>

// What an export left out of its document or changed in it, one sentence each, for the save to show when it
// ends. An export that loses nothing leaves the list empty.
class Warnings {
public:
    // Adds a sentence once: the same loss met again, on another frame or symbol, is not repeated.
    void addWarning(std::string sentence);
    [[nodiscard]] const std::vector<std::string> &warnings() const { return _warnings; }
    [[nodiscard]] bool isEmpty() const { return _warnings.empty(); }
    // The sentences in the order they came, one a line.
    [[nodiscard]] std::string text() const;
    void removeAllWarnings() { _warnings.clear(); }

private:
    std::vector<std::string> _warnings;
};
