#pragma once

#include <QObject>

class QWidget;

// The floating panel with the main window's movie header and its selected instance's geometry and colour.
class VRNPlacementInspectorController : public QObject {
    Q_OBJECT
public:
    // Made on first use and kept for the life of the application.
    static VRNPlacementInspectorController &sharedPlacementInspectorController();

    void showMovieInfo();
    void showPlacementInfo();
    // Loaded on first use.
    QWidget *window();

private:
    VRNPlacementInspectorController() = default;

    QWidget *_window = nullptr;
};
