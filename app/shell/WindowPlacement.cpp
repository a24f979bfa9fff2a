#include "app/shell/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace {
QString frameKey(const QString &autosaveName) {
    return QStringLiteral("WindowFrames/") + autosaveName;
}
} // namespace

void centerWindow(QWidget *window) {
    if (QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

void restoreWindowFrame(QWidget *window, const QString &autosaveName) {
    if (!window->restoreGeometry(QSettings().value(frameKey(autosaveName)).toByteArray()))
        centerWindow(window);
}

void saveWindowFrame(const QWidget *window, const QString &autosaveName) {
    QSettings().setValue(frameKey(autosaveName), window->saveGeometry());
}
