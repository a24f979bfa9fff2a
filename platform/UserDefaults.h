#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>

// The user's stored settings: typed values by key that outlast the program. The viewer backs them with its
// settings file; with nothing registered a store in memory stands in, so that headless code and tests need none.
class UserDefaults {
public:
    using Value = std::variant<bool, int, std::string>;

    virtual ~UserDefaults() = default;

    // The stored value, or none when the key holds nothing.
    [[nodiscard]] virtual std::optional<Value> objectForKey(const std::string &key) const = 0;
    virtual void setObject(const std::string &key, const Value &value) = 0;
    virtual void removeObjectForKey(const std::string &key) = 0;

    // A stored value of another type converts as a switch or a number would: "true" or a number other than zero
    // is on, a text is read as a number.
    [[nodiscard]] bool boolForKey(const std::string &key) const;
    [[nodiscard]] int integerForKey(const std::string &key) const;
    [[nodiscard]] std::string stringForKey(const std::string &key) const;
    void setBool(const std::string &key, bool value) { setObject(key, Value(value)); }
    void setInteger(const std::string &key, int value) { setObject(key, Value(value)); }
    void setString(const std::string &key, const std::string &value) { setObject(key, Value(value)); }

    // The registered store, or the process's store in memory. Not owned.
    static UserDefaults &standardUserDefaults();
    static void setStandardUserDefaults(UserDefaults *defaults);
};

// Settings kept only while the program runs.
class MemoryUserDefaults : public UserDefaults {
public:
    [[nodiscard]] std::optional<Value> objectForKey(const std::string &key) const override;
    void setObject(const std::string &key, const Value &value) override { _values[key] = value; }
    void removeObjectForKey(const std::string &key) override { _values.erase(key); }

private:
    std::map<std::string, Value> _values;
};
