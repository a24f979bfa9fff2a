#include "app/panels/VRNLibraryController.h"

#include <QWidget>

VRNLibraryController &VRNLibraryController::sharedLibraryController() {
    static auto *shared = new VRNLibraryController;
    return *shared;
}

QWidget *VRNLibraryController::window() {
    if (!_window)
        _window = new QWidget(nullptr, Qt::Tool);
    return _window;
}

void VRNLibraryController::showWindow() {
    window()->show();
    window()->raise();
}
