/*
 * Saves the window's frame under its autosave name whenever the window is hidden.
 */
#include "app/panels/VRNActionWindow.h"

#include "app/shell/WindowPlacement.h"

VRNActionWindow::VRNActionWindow(QWidget *parent) : QWidget(parent, Qt::Tool) {}

void VRNActionWindow::hideEvent(QHideEvent *event) {
    saveWindowFrame(this, AutosaveName);
    QWidget::hideEvent(event);
}
