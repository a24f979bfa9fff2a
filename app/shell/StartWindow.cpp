/*
 * Builds a small window with a centred message and the shared menus, and passes file drops and
 * closing on to the application delegate, which does the work.
 */
#include "app/shell/StartWindow.h"

#include "app/shell/InfoPlist.h"
#include "app/shell/VRNAppDelegate.h"

#include <QCloseEvent>
#include <QLabel>

StartWindow::StartWindow() {
    setWindowTitle(QStringLiteral("Vornel"));
    auto *label = new QLabel(localizedString(QStringLiteral("StartMessage")), this);
    label->setAlignment(Qt::AlignCenter);
    label->setMargin(24);
    setCentralWidget(label);
    setAcceptDrops(true);
    resize(480, 200);
    VRNAppDelegate::installMenus(this);
}

void StartWindow::closeEvent(QCloseEvent *event) {
    VRNAppDelegate *delegate = VRNAppDelegate::current();
    // terminate returns false when the quit is called off, and the window then stays; without a
    // delegate it just closes.
    if (delegate && !delegate->terminate())
        event->ignore();
    else
        event->accept();
}

void StartWindow::dragEnterEvent(QDragEnterEvent *event) {
    VRNAppDelegate::acceptDrag(event);
}

void StartWindow::dropEvent(QDropEvent *event) {
    VRNAppDelegate::openDropped(event);
}
