#pragma once

#include <QObject>

class QWidget;

// The library panel: the main window's definitions and stream sounds, with previews and exports.
class VRNLibraryController : public QObject {
    Q_OBJECT
public:
    // Made on first use and kept for the life of the application.
    static VRNLibraryController &sharedLibraryController();

    void showWindow();
    // Loaded on first use.
    QWidget *window();

private:
    VRNLibraryController() = default;

    QWidget *_window = nullptr;
};
