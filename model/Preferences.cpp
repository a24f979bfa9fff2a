/*
 * Answers switches through one process-wide pointer, so the registered object must stay alive
 * until it is replaced.
 */
#include "model/Preferences.h"

namespace {
PreferencesAccess *sharedAccess = nullptr;
}

PreferencesAccess *PreferencesAccess::shared() {
    return sharedAccess;
}

void PreferencesAccess::setShared(PreferencesAccess *access) {
    sharedAccess = access;
}

bool PreferencesAccess::boolForKey(const std::string &key, bool fallback) {
    if (!sharedAccess)
        return fallback;
    std::optional<PreferenceValue> value = sharedAccess->objectForKey(key);
    // An int 1 is not a bool here and gives the fallback.
    if (const bool *flag = value ? std::get_if<bool>(&*value) : nullptr)
        return *flag;
    return fallback;
}
