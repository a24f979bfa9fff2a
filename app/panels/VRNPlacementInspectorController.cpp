#include "app/panels/VRNPlacementInspectorController.h"

#include <QWidget>

VRNPlacementInspectorController &VRNPlacementInspectorController::sharedPlacementInspectorController() {
    static auto *shared = new VRNPlacementInspectorController;
    return *shared;
}

QWidget *VRNPlacementInspectorController::window() {
    if (!_window)
        _window = new QWidget(nullptr, Qt::Tool);
    return _window;
}

void VRNPlacementInspectorController::showMovieInfo() {
    window()->show();
    window()->raise();
}

void VRNPlacementInspectorController::showPlacementInfo() {
    showMovieInfo();
}
