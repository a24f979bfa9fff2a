#include "app/shell/Interaction.h"

#include "app/shell/InfoPlist.h"

#include <QFileDialog>
#include <QFileInfo>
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

namespace {

// "TIFF (*.tiff *.tif)" gives "tiff".
QString firstExtension(const QString &filter) {
    qsizetype star = filter.indexOf(QLatin1String("*."));
    if (star < 0)
        return {};
    qsizetype end = star + 2;
    while (end < filter.size() && filter[end] != QLatin1Char(' ') && filter[end] != QLatin1Char(')'))
        ++end;
    return filter.mid(star + 2, end - star - 2);
}

} // namespace

void Interaction::runSavePanel(QWidget *parent, const SavePanel &panel, SavePanelDone done) {
    auto *dialog = new QFileDialog(parent, QObject::tr("Save"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(panel.filters);
    if (panel.selectedFilter >= 0 && panel.selectedFilter < panel.filters.size())
        dialog->selectNameFilter(panel.filters[panel.selectedFilter]);
    if (!panel.suggestedName.isEmpty())
        dialog->selectFile(panel.suggestedName);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, filters = panel.filters, done](int result) {
        QString path;
        if (result == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
            path = dialog->selectedFiles().front();
        // A name typed without an extension takes the chosen type's.
        QString extension = firstExtension(dialog->selectedNameFilter());
        if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty() && !extension.isEmpty())
            path += QLatin1Char('.') + extension;
        done(path, static_cast<int>(filters.indexOf(dialog->selectedNameFilter())));
    });
    if (parent)
        dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
}

QString Interaction::folderPath(QWidget *parent) {
    return QFileDialog::getExistingDirectory(parent, QObject::tr("Choose a Folder"));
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
