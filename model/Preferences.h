#pragma once

#include <optional>
#include <string>
#include <variant>

// A setting's value as the layers below the viewer see it.
using PreferenceValue = std::variant<bool, int, std::string>;

// Read access to the viewer's settings for the model and the FLA writer. The viewer registers its preferences at
// start-up; tests register a fake. With nothing registered every switch reads as on.
class PreferencesAccess {
public:
    virtual ~PreferencesAccess() = default;
    // The current value of a key, or none for a key it does not know.
    [[nodiscard]] virtual std::optional<PreferenceValue> objectForKey(const std::string &key) const = 0;

    // The registered access, or none. Not owned.
    static PreferencesAccess *shared();
    static void setShared(PreferencesAccess *access);
    // A switch: its value, or `fallback` when nothing is registered or the key holds no boolean.
    [[nodiscard]] static bool boolForKey(const std::string &key, bool fallback = true);
};
