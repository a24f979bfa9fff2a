/*
 * Converts stored settings between types and picks the store the program uses. The typed getters
 * all go through objectForKey, so a store only has to supply raw values; a missing key reads as
 * false, 0 or an empty string.
 */
#include "platform/UserDefaults.h"

#include <cstdlib>

namespace {

UserDefaults *registered = nullptr;

int integerOf(const UserDefaults::Value &value) {
    if (const bool *b = std::get_if<bool>(&value))
        return *b ? 1 : 0;
    if (const int *i = std::get_if<int>(&value))
        return *i;
    const std::string &text = std::get<std::string>(value);
    // Text counts up to its first character that is no digit: "12px" gives 12, "abc" gives 0.
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

} // namespace

bool UserDefaults::boolForKey(const std::string &key) const {
    auto value = objectForKey(key);
    if (!value)
        return false;
    if (const std::string *text = std::get_if<std::string>(&*value)) {
        // The match is exact; other text is judged as a number, so "1" is on and "TRUE" is off.
        if (*text == "true" || *text == "YES" || *text == "yes")
            return true;
    }
    return integerOf(*value) != 0;
}

int UserDefaults::integerForKey(const std::string &key) const {
    auto value = objectForKey(key);
    return value ? integerOf(*value) : 0;
}

std::string UserDefaults::stringForKey(const std::string &key) const {
    auto value = objectForKey(key);
    if (!value)
        return {};
    if (const std::string *text = std::get_if<std::string>(&*value))
        return *text;
    if (const bool *b = std::get_if<bool>(&*value))
        return *b ? "true" : "false";
    return std::to_string(std::get<int>(*value));
}

UserDefaults &UserDefaults::standardUserDefaults() {
    // Lives from the first call to the end of the program, so its values are still there after
    // setStandardUserDefaults(nullptr).
    static MemoryUserDefaults memory;
    return registered ? *registered : memory;
}

void UserDefaults::setStandardUserDefaults(UserDefaults *defaults) {
    registered = defaults;
}

std::optional<UserDefaults::Value> MemoryUserDefaults::objectForKey(const std::string &key) const {
    auto it = _values.find(key);
    if (it == _values.end())
        return std::nullopt;
    return it->second;
}
