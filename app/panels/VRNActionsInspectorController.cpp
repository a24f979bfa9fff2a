#include "app/panels/VRNActionsInspectorController.h"

#include <QWidget>

VRNActionsInspectorController &VRNActionsInspectorController::sharedActionsInspectorController() {
    static auto *shared = new VRNActionsInspectorController;
    return *shared;
}

QWidget *VRNActionsInspectorController::window() {
    if (!_window)
        _window = new QWidget(nullptr, Qt::Tool);
    return _window;
}

void VRNActionsInspectorController::showWindow() {
    window()->show();
    window()->raise();
}
