#pragma once

#include <QMainWindow>

// Holds the menus while no document is open; closing it quits, as the last window of a desktop program does.
class StartWindow : public QMainWindow {
    Q_OBJECT
public:
    StartWindow();

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};
