#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class VRNWindowController;

// What a floating panel needs of the main window: it hears when another document window becomes main (or when
// none is), and its refreshes are coalesced into one that runs when the event loop next comes round.
class MainWindowFollower : public QObject {
    Q_OBJECT
public:
    // `changed` runs with the new main document window (or none); `refresh` runs once per batch of marks.
    MainWindowFollower(QObject *parent, std::function<void(VRNWindowController *)> changed,
                       std::function<void()> refresh);

    // The main document window as the application last announced it; none while no document window is main.
    [[nodiscard]] VRNWindowController *mainWindow() const { return _mainWindow; }

    // Marks the panel out of date; the refresh runs once, later, however often this is called before it.
    void setNeedsUpdate();
    [[nodiscard]] bool needsUpdate() const { return _needsUpdate; }
    // Runs a pending refresh now (tests, and a panel that must show current values before it opens).
    void updateIfNeeded();

private:
    void mainWindowChanged(VRNWindowController *window);

    std::function<void(VRNWindowController *)> _changed;
    std::function<void()> _refresh;
    QPointer<VRNWindowController> _mainWindow;
    bool _needsUpdate = false;
};
