/*
 * Maps the three value kinds, bool, int and string, to and from the variants QSettings stores. A
 * bool or int survives as such when the backend keeps types; text-based files return strings,
 * which are handed on as strings.
 */
#include "app/shell/SettingsUserDefaults.h"

std::optional<UserDefaults::Value> SettingsUserDefaults::objectForKey(const std::string &key) const {
    QVariant value = _settings.value(QString::fromStdString(key));
    // An invalid variant means the key is absent, which differs from a stored empty string.
    if (!value.isValid())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return Value(value.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
        return Value(value.toInt());
    default:
        // A settings file gives back text: the typed getters convert it.
        return Value(value.toString().toStdString());
    }
}

void SettingsUserDefaults::setObject(const std::string &key, const Value &value) {
    QString name = QString::fromStdString(key);
    if (const bool *b = std::get_if<bool>(&value))
        _settings.setValue(name, *b);
    else if (const int *i = std::get_if<int>(&value))
        _settings.setValue(name, *i);
    else
        _settings.setValue(name, QString::fromStdString(std::get<std::string>(value)));
}

void SettingsUserDefaults::removeObjectForKey(const std::string &key) {
    _settings.remove(QString::fromStdString(key));
}
