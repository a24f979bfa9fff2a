/*
 * Places top-level windows and remembers their frames between runs in a default-constructed
 * QSettings, so the application and organization names must be set before these functions are
 * used.
 */
#include "app/shell/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include <algorithm>

namespace {
// The name "Progress" gives the key "WindowFrames/Progress".
QString frameKey(const QString &autosaveName) {
    return QStringLiteral("WindowFrames/") + autosaveName;
}
} // namespace

void centerWindow(QWidget *window) {
    if (QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

void restoreWindowFrame(QWidget *window, const QString &autosaveName) {
    // With nothing stored the byte array is empty, restoreGeometry returns false and the window is
    // centred.
    if (!window->restoreGeometry(QSettings().value(frameKey(autosaveName)).toByteArray()))
        centerWindow(window);
}

void saveWindowFrame(const QWidget *window, const QString &autosaveName) {
    QSettings().setValue(frameKey(autosaveName), window->saveGeometry());
}

void bringToFront(QWidget *window) {
    // Clears only the minimized bit, so a maximized window comes back maximized.
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
}

void fitWindowToScreen(QWidget *window) {
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame's decorations count against the area too; before the window is shown they are unknown.
    const QSize decoration = window->frameGeometry().size() - window->geometry().size();
    QSize size = window->size().boundedTo(area.size() - decoration);
    if (size != window->size())
        window->resize(size);
    // Read after the resize, so the move uses the new size.
    QRect frame = window->frameGeometry();
    // QRect::right() is left + width - 1, hence the + 1: in an area 1000 wide from 0, a 300-wide
    // frame may start at up to 700. The inner max keeps the upper bound from falling below the
    // lower, which std::clamp requires; a frame still too wide then sits at the left edge.
    int x = std::clamp(frame.x(), area.left(), std::max(area.left(), area.right() + 1 - frame.width()));
    int y = std::clamp(frame.y(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height()));
    if (x != frame.x() || y != frame.y())
        window->move(x, y);
}
