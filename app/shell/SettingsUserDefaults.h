/*
 * Adapts the UserDefaults interface to a QSettings object held for the adapter's lifetime;
 * synchronize writes pending changes out and picks up outside ones.
 */
#pragma once

#include "platform/UserDefaults.h"

#include <QSettings>

// The user defaults in the application's settings file.
class SettingsUserDefaults : public UserDefaults {
public:
    [[nodiscard]] std::optional<Value> objectForKey(const std::string &key) const override;
    void setObject(const std::string &key, const Value &value) override;
    void removeObjectForKey(const std::string &key) override;
    void synchronize() { _settings.sync(); }

private:
    QSettings _settings;
};
