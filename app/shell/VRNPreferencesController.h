#pragma once

#include "model/Preferences.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <string>

class QDialog;
class UserDefaults;
namespace Ui {
class Preferences;
}

// The program's settings: read from the user defaults when made, shown and changed in the preferences window
// (a click applies at once), written back at quit when they differ from what was read. objectForKey is the one
// read access to them for the whole program.
class VRNPreferencesController : public QObject, public PreferencesAccess {
    Q_OBJECT
public:
    using Values = std::map<std::string, PreferenceValue>;

    static inline const std::string DisplayPreferencesDidChangeNotification = "DisplayPreferencesDidChange";

    static VRNPreferencesController &sharedPreferencesController();
    // A controller over the given user defaults (not owned).
    explicit VRNPreferencesController(UserDefaults &defaults);
    ~VRNPreferencesController() override;

    // The shared controller's value for the key, or none for a key of no setting.
    static std::optional<PreferenceValue> valueForKey(const std::string &key);
    [[nodiscard]] std::optional<PreferenceValue> objectForKey(const std::string &key) const override;
    [[nodiscard]] const Values &preferences() const { return _curValues; }
    static const Values &defaultValues();

    void showWindow(QObject *sender);
    void updateUI();
    void miscChanged();
    void setZezazDocumentVersion(int index);
    void commitDisplayedValues();
    void discardDisplayedValues();
    void revert();
    void revertToDefault();
    void cancel();

    [[nodiscard]] Values preferencesFromDefaults() const;
    void savePreferencesToDefaults(const Values &values);
    // Writes the settings in force when they differ from those read at creation.
    void saveDefaults();

    // Writes the current document as version-6 FLA files into a folder the user picks, numbered from the
    // start field down to the end field; the start field counts down with each file.
    void make();
    // "4_007.fla": the prefix and the number, padded to three digits.
    [[nodiscard]] static QString makeFileName(int prefix, int number);

    // Made with the first showWindow.
    [[nodiscard]] QDialog *window() const { return _window.get(); }

private:
    void loadWindow();

    UserDefaults &_defaults;
    Values _curValues;
    Values _origValues;
    Values _displayedValues;
    std::unique_ptr<QDialog> _window;
    std::unique_ptr<Ui::Preferences> _ui;
};
