#pragma once

#include <QObject>

class QWidget;

// The floating panel that lists the main window's action lists and shows the chosen one's source.
class VRNActionsInspectorController : public QObject {
    Q_OBJECT
public:
    // Made on first use and kept for the life of the application.
    static VRNActionsInspectorController &sharedActionsInspectorController();

    void showWindow();
    // Loaded on first use.
    QWidget *window();

private:
    VRNActionsInspectorController() = default;

    QWidget *_window = nullptr;
};
