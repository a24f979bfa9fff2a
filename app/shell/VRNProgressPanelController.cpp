/*
 * Drives one shared panel whose widgets are built at the first showWindow or showBusy. The setters
 * store the state first and touch the widgets only if they exist, so a load can report progress
 * without a visible panel. Most changes end in repaint, which lets the panel draw while the load
 * holds the main thread.
 */
#include "app/shell/VRNProgressPanelController.h"

#include "app/shell/WindowPlacement.h"
#include "ui_ProgressPanel.h"

#include <QCoreApplication>
#include <QDialog>

VRNProgressPanelController &VRNProgressPanelController::sharedProgressController() {
    // Allocated once and not deleted, so no static destructor runs on its widgets after the
    // application object is gone.
    static auto *shared = new VRNProgressPanelController;
    return *shared;
}

// Defaulted here because the unique_ptr members need the complete Ui::ProgressPanel and QDialog
// types.
VRNProgressPanelController::~VRNProgressPanelController() = default;

void VRNProgressPanelController::loadWindow() {
    if (_window)
        return;
    _window = std::make_unique<QDialog>(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    _ui = std::make_unique<Ui::ProgressPanel>();
    _ui->setupUi(_window.get());
    restoreWindowFrame(_window.get(), QStringLiteral("Progress"));
}

void VRNProgressPanelController::showWindow(QObject *) {
    loadWindow();
    _window->show();
    _window->raise();
    repaint();
}

void VRNProgressPanelController::setStatus(const QString &status, double value) {
    _status = status;
    // Leaves busy mode: the range goes back from 0..0 to 0..100 before the value is set.
    _busy = false;
    if (_ui)
        _ui->indicator->setRange(0, 100);
    setValue(value);
    if (_ui)
        _ui->statusTextField->setText(status);
    // setValue has already repainted, but with the old text.
    repaint();
}

void VRNProgressPanelController::setValue(double value) {
    _value = value;
    // The indicator takes whole steps, so 99.9 shows as 99; the signal carries the exact value.
    if (_ui)
        _ui->indicator->setValue(static_cast<int>(value));
    emit valueChanged(value);
    repaint();
}

void VRNProgressPanelController::showBusy(const QString &status) {
    loadWindow();
    _status = status;
    _busy = true;
    _ui->statusTextField->setText(status);
    _ui->indicator->setRange(0, 0);
    showWindow(nullptr);
}

void VRNProgressPanelController::close() {
    if (_window && _window->isVisible()) {
        saveWindowFrame(_window.get(), QStringLiteral("Progress"));
        _window->hide();
    }
    // Sent even when the panel was hidden or never built.
    emit closed();
}

bool VRNProgressPanelController::isVisible() const {
    return _window && _window->isVisible();
}

void VRNProgressPanelController::repaint() {
    // The load does not return to the event loop: let the panel draw, but take no clicks or keys meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
