/*
 * Passes each message to one process-wide handler, or to standard error when none is set; reading
 * and replacing the handler share one mutex.
 */
#include "platform/Log.h"

#include <cstdio>
#include <mutex>

namespace {

std::mutex &logMutex() {
    static std::mutex m;
    return m;
}

std::function<void(std::string_view)> &logHandler() {
    static std::function<void(std::string_view)> handler;
    return handler;
}

} // namespace

void logMessage(std::string_view message) {
    std::function<void(std::string_view)> handler;
    {
        std::lock_guard lock(logMutex());
        // Copied so that the call runs outside the lock; a handler may then call setLogHandler
        // itself without deadlock.
        handler = logHandler();
    }
    if (handler) {
        handler(message);
        return;
    }
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
}

std::function<void(std::string_view)> setLogHandler(std::function<void(std::string_view)> handler) {
    std::lock_guard lock(logMutex());
    auto previous = std::move(logHandler());
    logHandler() = std::move(handler);
    return previous;
}
