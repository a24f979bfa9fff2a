#include "app/shell/Interaction.h"

#include "app/shell/InfoPlist.h"

#include <QFileDialog>
#include <QMessageBox>

namespace {
Interaction *registered = nullptr;
} // namespace

void Interaction::alert(QWidget *parent, const QString &title, const QString &message, const QString &detail) {
    QMessageBox box(QMessageBox::Warning, title, message, QMessageBox::Ok, parent);
    if (parent)
        box.setWindowModality(Qt::WindowModal);
    box.setInformativeText(detail);
    box.exec();
}

QStringList Interaction::openPaths(QWidget *parent) {
    return QFileDialog::getOpenFileNames(parent, QObject::tr("Open"), QString(),
                                         QObject::tr("SWF movies (*.swf);;Projectors and other files (*)"));
}

QString Interaction::savePath(QWidget *parent, const QString &suggested) {
    return QFileDialog::getSaveFileName(parent, QObject::tr("Save"), suggested, QObject::tr("SWF movies (*.swf)"));
}

Interaction::SaveChoice Interaction::askSaveChanges(QWidget *parent, const QString &documentName) {
    QMessageBox box(QMessageBox::Warning, QString(),
                    localizedString(QStringLiteral("SaveChangesMessage")).arg(documentName),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setInformativeText(QObject::tr("Your changes will be lost if you don't save them."));
    box.setDefaultButton(QMessageBox::Save);
    if (parent)
        box.setWindowModality(Qt::WindowModal);
    switch (box.exec()) {
    case QMessageBox::Save:
        return SaveChoice::Save;
    case QMessageBox::Discard:
        return SaveChoice::DontSave;
    default:
        return SaveChoice::Cancel;
    }
}

bool Interaction::confirm(QWidget *parent, const QString &question, const QString &detail) {
    QMessageBox box(QMessageBox::Question, QString(), question, QMessageBox::Ok | QMessageBox::Cancel, parent);
    box.setInformativeText(detail);
    if (parent)
        box.setWindowModality(Qt::WindowModal);
    return box.exec() == QMessageBox::Ok;
}

Interaction &Interaction::shared() {
    static Interaction dialogs;
    return registered ? *registered : dialogs;
}

void Interaction::setShared(Interaction *interaction) {
    registered = interaction;
}
