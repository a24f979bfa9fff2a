/*
 * Asks for an address in a small panel and hands it to the document controller as an SWF movie.
 * The panel is built once and afterwards just hidden and shown, so the typed text survives a
 * failed attempt. openURL hides it before loading and brings it back with an alert only if loading
 * fails with a reason.
 */
#include "app/shell/VRNOpenURLController.h"

#include "app/document/DocumentController.h"
#include "app/shell/InfoPlist.h"
#include "app/shell/Interaction.h"
#include "app/shell/WindowPlacement.h"
#include "ui_OpenURL.h"

#include <QDialog>
#include <QPushButton>
#include <QUrl>

VRNOpenURLController &VRNOpenURLController::sharedOpenURLController() {
    static auto *shared = new VRNOpenURLController;
    return *shared;
}

VRNOpenURLController::~VRNOpenURLController() = default;

QDialog *VRNOpenURLController::window() {
    if (!_window) {
        _window = std::make_unique<QDialog>();
        _ui = std::make_unique<Ui::OpenURL>();
        _ui->setupUi(_window.get());
        connect(_ui->buttons, &QDialogButtonBox::accepted, this, &VRNOpenURLController::openURL);
        connect(_ui->buttons, &QDialogButtonBox::rejected, this, &VRNOpenURLController::cancel);
    }
    return _window.get();
}

QLineEdit *VRNOpenURLController::inputTextField() {
    // Called for its side effect: it creates _ui, which is null until the panel has been loaded.
    window();
    return _ui->inputTextField;
}

void VRNOpenURLController::showWindow(QObject *) {
    QDialog *panel = window();
    centerWindow(panel);
    panel->show();
    panel->raise();
    panel->activateWindow();
}

void VRNOpenURLController::openURL() {
    window()->hide();
    // fromUserInput completes what people type, so a bare host name gets an http scheme; trimming
    // removes blanks picked up when pasting.
    QUrl url = QUrl::fromUserInput(inputTextField()->text().trimmed());
    QString reason;
    if (DocumentController::sharedDocumentController().makeDocumentWithContentsOfURL(url, DocumentController::SWFType,
                                                                                     &reason))
        return;
    // The user who cancelled the transfer knows why nothing opened.
    if (reason.isEmpty())
        return;
    // The panel comes back to carry the alert, with the address to mend.
    QWidget *panel = window();
    panel->show();
    panel->raise();
    panel->activateWindow();
    // The transfer's reasons are fragments ("Connection refused"); the load's are sentences.
    if (!reason.endsWith(QLatin1Char('.')))
        reason += QLatin1Char('.');
    // By now the reason ends in a full stop, so it reads as a second sentence after the fixed
    // message.
    Interaction::shared().alert(panel, localizedString(QStringLiteral("OpenURLTitle")),
                                localizedString(QStringLiteral("OpenURLFailureMessage.0")) + QLatin1Char(' ') + reason,
                                QString());
}

void VRNOpenURLController::cancel() {
    window()->hide();
}
