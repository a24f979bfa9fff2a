// Runs the viewer's tests inside a QApplication on the offscreen platform, with the settings in a temporary
// folder so that no test sees another run's or the user's.

#include "app/shell/ViewerSetup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

// Qt and fontconfig keep caches for the process's life that they never free.
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libQt6\nleak:libfontconfig\n";
}

namespace {

// The offscreen platform says so for every window it cannot raise or resize; nothing else is dropped.
QtMessageHandler previousHandler = nullptr;

void quietOffscreen(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (message.startsWith(QLatin1String("This plugin does not support")))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

int main(int argc, char **argv) {
    previousHandler = qInstallMessageHandler(quietOffscreen);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    QApplication application(argc, argv);
    setUpViewer();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
