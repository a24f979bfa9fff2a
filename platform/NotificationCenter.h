#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

using UserInfo = std::map<std::string, std::any>;

struct Notification {
    std::string name;
    const void *object = nullptr;
    UserInfo userInfo;
};

// Delivers notifications synchronously, in the order the observers were added, to every observer of the
// notification's name (or of every name, when added with an empty name) whose object is none or the poster's.
class NotificationCenter {
public:
    using Observer = std::function<void(const Notification &)>;
    using Token = uint64_t;

    static NotificationCenter &defaultCenter();

    Token addObserver(std::string name, Observer observer, const void *object = nullptr);
    void removeObserver(Token token);
    void postNotificationName(const std::string &name, const void *object, UserInfo userInfo = {});

private:
    struct Entry {
        Token token;
        std::string name;
        const void *object;
        Observer observer;
    };
    std::vector<Entry> _entries;
    Token _next = 1;
};
