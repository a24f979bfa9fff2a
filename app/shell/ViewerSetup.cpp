/*
 * Prepares the application's global state in an order that matters: names first, since a default
 * QSettings finds its store by them, then the user defaults, then the services.
 */
#include "app/shell/ViewerSetup.h"

#include "app/shell/SettingsUserDefaults.h"
#include "app/shell/VRNPreferencesController.h"
#include "model/text/FontMapping.h"

#include <QApplication>

void setUpViewer() {
    Q_INIT_RESOURCE(resources);
    QApplication::setOrganizationName(QStringLiteral("Vornel"));
    QApplication::setApplicationName(QStringLiteral("Vornel"));
    QApplication::setApplicationVersion(QStringLiteral(VORNEL_VERSION));
    static auto *defaults = new SettingsUserDefaults;
    // Registered before the preferences controller is requested, which reads its values when made.
    UserDefaults::setStandardUserDefaults(defaults);
    PreferencesAccess::setShared(&VRNPreferencesController::sharedPreferencesController());
    MissingFontSink::setShared(&FontMapping::shared());
}
