/*
 * Puts questions to the user through modal Qt boxes and panels and turns the buttons pressed into
 * plain values. Callers reach it through shared(), which closes the splash and then picks the
 * registered instance or the built-in one. The message boxes block until the answer is in; the
 * save panel returns at once and hands its answer to a callback. Before accepting an existing
 * file's name it calls askReplace, again through shared(), so a registered instance answers that
 * question too.
 */
#include "app/shell/Interaction.h"

#include "app/shell/InfoPlist.h"
#include "app/shell/VRNAppDelegate.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace {
// Not owned, so whoever registers an instance must unregister it before destroying it.
Interaction *registered = nullptr;
} // namespace

void Interaction::alert(QWidget *parent, const QString &headline, const QString &reason, const QString &detail) {
    // A window manager cuts a long title: the headline is the box's text.
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), headline, QMessageBox::Ok, parent);
    // Window modality leaves unrelated windows usable; without a parent the box keeps the modality
    // exec gives it.
    if (parent)
        box.setWindowModality(Qt::WindowModal);
    box.setInformativeText(reason);
    if (!detail.isEmpty())
        box.setDetailedText(detail);
    box.exec();
}

QStringList Interaction::openPaths(QWidget *parent) {
    return QFileDialog::getOpenFileNames(parent, QObject::tr("Open"), QString(),
                                         QObject::tr("SWF movies (*.swf);;Projectors and other files (*)"));
}

namespace {

// "TIFF (*.tiff *.tif)" gives "tiff".
QString firstExtension(const QString &filter) {
    // In "TIFF (*.tiff *.tif)" the star is at 6, the scan runs from 8 to the space at 12, and the
    // four characters between are taken. A bare "(*)" has no "*." and gives nothing.
    qsizetype star = filter.indexOf(QLatin1String("*."));
    if (star < 0)
        return {};
    qsizetype end = star + 2;
    while (end < filter.size() && filter[end] != QLatin1Char(' ') && filter[end] != QLatin1Char(')'))
        ++end;
    return filter.mid(star + 2, end - star - 2);
}

// A name typed without an extension takes the chosen type's.
QString withExtension(const QString &path, const QString &filter) {
    QString extension = firstExtension(filter);
    // With a TIFF filter, "frame" becomes "frame.tiff", while "frame.v2" already has a suffix and
    // stays as typed.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty() && !extension.isEmpty())
        return path + QLatin1Char('.') + extension;
    return path;
}

// The save panel asks about replacing a file itself, for the name the save writes rather than the one typed.
// (A native panel would ask about the typed name only, so the panel is always Qt's own.)
class SavePanelDialog : public QFileDialog {
public:
    SavePanelDialog(QWidget *parent) : QFileDialog(parent, QObject::tr("Save")) {
        setOptions(QFileDialog::DontConfirmOverwrite | QFileDialog::DontUseNativeDialog);
    }
    // accept and the finished handler both use this, so the name checked for replacing is the name
    // handed to the caller.
    [[nodiscard]] QString chosenPath() const {
        QStringList files = selectedFiles();
        return files.isEmpty() ? QString() : withExtension(files.front(), selectedNameFilter());
    }
    void accept() override {
        QStringList files = selectedFiles();
        // A folder's name opens the folder.
        if (!files.isEmpty() && !QFileInfo(files.front()).isDir()) {
            QFileInfo target(chosenPath());
            // Returning without the base accept keeps the panel open for another name.
            if (target.exists() && !Interaction::shared().askReplace(this, target.absoluteFilePath()))
                return;
        }
        QFileDialog::accept();
    }
};

} // namespace

void Interaction::runSavePanel(QWidget *parent, const SavePanel &panel, SavePanelDone done) {
    auto *dialog = new SavePanelDialog(parent);
    // Nobody waits for the panel, so it deletes itself once closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(panel.filters);
    if (panel.selectedFilter >= 0 && panel.selectedFilter < panel.filters.size())
        dialog->selectNameFilter(panel.filters[panel.selectedFilter]);
    if (!panel.suggestedName.isEmpty())
        dialog->selectFile(panel.suggestedName);
    // The filters are copied since panel is the caller's reference and may be gone by the time the
    // user answers. A cancel calls done as well, with an empty path; the index is -1 if the chosen
    // filter is not in the list.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, filters = panel.filters, done](int result) {
        QString path = result == QDialog::Accepted ? dialog->chosenPath() : QString();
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
    // Dismissing the box with Escape also ends here, so it does not count as a choice to discard.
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

bool Interaction::askReplace(QWidget *parent, const QString &path) {
    QFileInfo info(path);
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(),
                    QObject::tr("“%1” already exists. Do you want to replace it?").arg(info.fileName()),
                    QMessageBox::Cancel, parent);
    box.setInformativeText(QObject::tr("A file with that name is already in “%1”. Replacing it overwrites it.")
                               .arg(QDir::toNativeSeparators(info.absolutePath())));
    QPushButton *replace = box.addButton(QObject::tr("Replace"), QMessageBox::DestructiveRole);
    // Enter on the untouched box keeps the existing file.
    box.setDefaultButton(QMessageBox::Cancel);
    if (parent)
        box.setWindowModality(Qt::WindowModal);
    box.exec();
    // The button was added with a role instead of a standard code, so the answer is read by
    // comparing pointers.
    return box.clickedButton() == replace;
}

QWidget *Interaction::frontWindow() {
    QWidget *active = QApplication::activeWindow();
    // The splash is hidden before questions are shown, so it is no fit parent for them.
    return active && active->isVisible() && active->windowType() != Qt::SplashScreen ? active : nullptr;
}

Interaction &Interaction::shared() {
    VRNAppDelegate::closeSplash();
    static Interaction dialogs;
    return registered ? *registered : dialogs;
}

void Interaction::setShared(Interaction *interaction) {
    registered = interaction;
}
