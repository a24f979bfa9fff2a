/*
 * Answers preference lookups from a map that a test fills, with no value for a key it lacks.
 */
#pragma once

#include "model/Preferences.h"

#include <map>
#include <string>

// Settings from a table, registered for the fake's lifetime.
struct FakePreferences : PreferencesAccess {
    std::map<std::string, PreferenceValue> values;

    explicit FakePreferences(std::map<std::string, PreferenceValue> v = {}) : values(std::move(v)) { setShared(this); }
    ~FakePreferences() override { setShared(nullptr); }
    // A copy would not register itself, yet its destructor would still clear the shared pointer
    // while the first fake was in use.
    FakePreferences(const FakePreferences &) = delete;
    FakePreferences &operator=(const FakePreferences &) = delete;

    [[nodiscard]] std::optional<PreferenceValue> objectForKey(const std::string &key) const override {
        auto it = values.find(key);
        return it == values.end() ? std::nullopt : std::optional(it->second);
    }
};
