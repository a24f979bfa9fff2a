/*
 * Tracks the main document window through the application delegate and folds repeated update marks
 * into one queued refresh. The constructor takes the current window without calling the change
 * callback, so an owner has to read mainWindow() once itself.
 */
#include "app/panels/MainWindowFollower.h"

#include "app/document/VRNWindowController.h"
#include "app/shell/VRNAppDelegate.h"

MainWindowFollower::MainWindowFollower(QObject *parent, std::function<void(VRNWindowController *)> changed,
                                       std::function<void()> refresh)
    : QObject(parent), _changed(std::move(changed)), _refresh(std::move(refresh)) {
    if (VRNAppDelegate *delegate = VRNAppDelegate::current()) {
        _mainWindow = delegate->mainWindowController();
        connect(delegate, &VRNAppDelegate::mainWindowChanged, this, &MainWindowFollower::mainWindowChanged);
    }
}

void MainWindowFollower::mainWindowChanged(VRNWindowController *window) {
    _mainWindow = window;
    if (_changed)
        _changed(window);
}

void MainWindowFollower::setNeedsUpdate() {
    if (_needsUpdate)
        return;
    _needsUpdate = true;
    QMetaObject::invokeMethod(this, &MainWindowFollower::updateIfNeeded, Qt::QueuedConnection);
}

void MainWindowFollower::updateIfNeeded() {
    // The queued call finds nothing to do when a direct call has already refreshed.
    if (!_needsUpdate)
        return;
    // Cleared first, so a mark made during the refresh queues another one.
    _needsUpdate = false;
    if (_refresh)
        _refresh();
}
