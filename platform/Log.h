#pragma once

#include <functional>
#include <string>
#include <string_view>

// The process's diagnostic log: messages go to standard error unless a handler is installed (tests collect them).
void logMessage(std::string_view message);
// Installs a handler for every later message; an empty function restores standard error. Answers the previous one.
std::function<void(std::string_view)> setLogHandler(std::function<void(std::string_view)> handler);
