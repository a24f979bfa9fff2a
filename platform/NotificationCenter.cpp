/*
 * Keeps observers in a vector in the order they were added and identifies them by tokens counted
 * up from 1. A post gathers the matching tokens first and then calls their observers one after
 * another before it returns.
 */
#include "platform/NotificationCenter.h"

#include <algorithm>

NotificationCenter &NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::addObserver(std::string name, Observer observer, const void *object) {
    Token token = _next++;
    _entries.push_back({token, std::move(name), object, std::move(observer)});
    return token;
}

void NotificationCenter::removeObserver(Token token) {
    std::erase_if(_entries, [token](const Entry &e) { return e.token == token; });
}

void NotificationCenter::postNotificationName(const std::string &name, const void *object, UserInfo userInfo) {
    Notification note{name, object, std::move(userInfo)};
    // Observers may add or remove observers while being called: deliver to a snapshot of the matching tokens.
    std::vector<Token> tokens;
    for (const auto &e : _entries)
        if ((e.name.empty() || e.name == name) && (!e.object || e.object == object))
            tokens.push_back(e.token);
    for (Token t : tokens) {
        // Looked up anew each time, so an observer removed earlier in this post is skipped.
        auto it = std::find_if(_entries.begin(), _entries.end(), [t](const Entry &e) { return e.token == t; });
        if (it != _entries.end()) {
            // The call may change _entries, which could destroy or move the stored function while
            // it runs; the copy stays valid.
            Observer copy = it->observer;
            copy(note);
        }
    }
}
