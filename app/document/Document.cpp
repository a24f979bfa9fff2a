/*
 * Keeps a document's names, window title, undo steps and change count, and runs its reads and
 * saves. Edits enter through noteEdit, and endEvent closes them as one undo step; a closed step or
 * a redo adds one to the count, an undo takes one off, and a nonzero count means edited. Saves end
 * in writeToFile, which gets the bytes from the subclass and sets the count to zero unless a copy
 * was exported. Closing leaves the controller first and deletes the document later, and the window
 * goes with it.
 */
#include "app/document/Document.h"

#include "app/document/DocumentController.h"
#include "app/shell/InfoPlist.h"
#include "app/shell/Interaction.h"
#include "app/shell/VRNProgressPanelController.h"
#include "app/shell/WindowPlacement.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

#include <algorithm>

Document::Document() = default;

Document::~Document() {
    // The QPointer turns null if Qt has already destroyed the window, so it is not deleted twice.
    if (_window)
        delete _window.data();
}

void Document::setFilePath(const QString &path) {
    _filePath = path;
    _fileName = path;
    // A new name may repeat another document's, or stop repeating it.
    DocumentController::sharedDocumentController().updateWindowTitles();
    // The controller retitles the documents in its list; one that is not added yet gets its title
    // here.
    updateWindowTitle();
}

void Document::setWindowTitleName(const QString &name) {
    _windowTitleName = name;
    updateWindowTitle();
}

void Document::setFileName(const QString &name) {
    _fileName = name;
    updateWindowTitle();
}

QString Document::displayName() const {
    if (!_filePath.isEmpty())
        return QFileInfo(_filePath).fileName();
    // A URL ending in “films/a.swf” gives “a.swf”, one with nothing after the host gives the host,
    // and an empty name gives “Untitled”.
    QUrl url(_fileName);
    QString last = url.fileName();
    if (last.isEmpty())
        last = url.host();
    return last.isEmpty() ? tr("Untitled") : last;
}

void Document::noteEdit() {
    // Registrations while undoing or redoing belong to the step being run.
    if (_eventOpen || _undoManager.isUndoing() || _undoManager.isRedoing())
        return;
    // Further edits of the same event return early above, so one timer serves them all.
    _eventOpen = true;
    // One step per user event: the event's edits are grouped until the event loop comes back.
    QTimer::singleShot(0, this, &Document::endEvent);
    emit undoStateChanged();
}

// Runs from the timer, or earlier from undo and redo, which need the open step closed first. The
// flag makes the later timer call do nothing: an edit undone in the same event counts 0, 1, 0 and
// stays at 0.
void Document::endEvent() {
    if (!_eventOpen)
        return;
    _eventOpen = false;
    _undoManager.endEvent();
    updateChangeCount(1);
}

void Document::undo() {
    endEvent();
    if (!_undoManager.canUndo())
        return;
    _undoManager.undo();
    _eventOpen = false;
    updateChangeCount(-1);
}

void Document::redo() {
    endEvent();
    if (!_undoManager.canRedo())
        return;
    _undoManager.redo();
    _eventOpen = false;
    updateChangeCount(1);
}

void Document::updateChangeCount(int delta) {
    bool was = isDocumentEdited();
    // The count may go below zero: undoing a step made before the last save gives -1, which is
    // edited too, since the file holds the undone change.
    _changeCount += delta;
    if (_window)
        _window->setWindowModified(isDocumentEdited());
    // Going from 1 to 2 does not change the edited state, so just undoStateChanged is sent.
    if (was != isDocumentEdited())
        emit editedChanged(isDocumentEdited());
    emit undoStateChanged();
}

void Document::resetChangeCount() {
    // Adding the negated count gives zero and still updates the window's mark and sends the
    // signals.
    updateChangeCount(-_changeCount);
}

// An empty file gives an empty array, which is a successful read; nullopt means failure and comes
// with a reason.
std::optional<QByteArray> Document::readBytes(const QString &path) {
    _readFailureReason.clear();
    QFileInfo info(path);
    if (!info.exists()) {
        _readFailureReason = tr("There is no such file in “%1”.").arg(QDir::toNativeSeparators(info.absolutePath()));
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        _readFailureReason = file.error() == QFileDevice::PermissionsError
                                 ? tr("You do not have permission to read it.")
                                 : tr("It cannot be read: %1.").arg(file.errorString());
        return std::nullopt;
    }
    QByteArray data = file.readAll();
    // readAll returns what it got even when reading breaks off, so the error state tells a partial
    // file from a whole one.
    if (file.error() != QFileDevice::NoError) {
        _readFailureReason = tr("It cannot be read: %1.").arg(file.errorString());
        return std::nullopt;
    }
    return data;
}

bool Document::readFromFile(const QString &path, const QString &type) {
    std::optional<QByteArray> data = readBytes(path);
    return data && loadDataRepresentation(*data, type);
}

bool Document::save() {
    if (!_filePath.isEmpty()) {
        _saveOperationType = SaveOperationType::Save;
        return writeToFile(_filePath, _fileType);
    }
    // Closing and quitting need the answer: wait for the panel.
    bool ended = false, saved = false;
    QEventLoop loop;
    runModalSavePanelForSaveOperation(SaveOperationType::SaveAs, [&](bool ok) {
        ended = true;
        saved = ok;
        loop.quit();
    });
    // The callback may already have run, as when prepareSavePanel refuses. A quit before exec is
    // lost, so starting the loop then would wait for an answer that has come.
    if (!ended)
        loop.exec();
    return saved;
}

void Document::saveAs() {
    runModalSavePanelForSaveOperation(SaveOperationType::SaveAs);
}

bool Document::prepareSavePanel(QStringList &, QString &) const {
    return true;
}

QString Document::saveFailureReason(const QString &) const {
    return tr("The document cannot be written as that type.");
}

void Document::runModalSavePanelForSaveOperation(SaveOperationType kind, std::function<void(bool)> didSave) {
    _saveOperationType = kind;
    QStringList types = DocumentController::writableTypes();
    QString selected;
    if (!prepareSavePanel(types, selected) || types.isEmpty()) {
        // A refusal must be answered too, because save() waits for this callback.
        if (didSave)
            didSave(false);
        return;
    }
    Interaction::SavePanel panel;
    for (const QString &type : types)
        panel.filters.push_back(DocumentController::nameFilterForType(type));
    // An empty or removed preselection has index -1, which becomes 0, the first filter.
    panel.selectedFilter = std::max<int>(0, static_cast<int>(types.indexOf(selected)));
    QString base = _filePath.isEmpty() ? displayName() : _filePath;
    QFileInfo info(base);
    // For “/a/b.swf” a save as suggests the full path and an export “/a/b” without the extension;
    // a document known by its URL suggests its base name.
    panel.suggestedName =
        kind == SaveOperationType::SaveAs && !_filePath.isEmpty()
            ? _filePath
            : (_filePath.isEmpty() ? info.completeBaseName()
                                   : info.absolutePath() + QLatin1Char('/') + info.completeBaseName());
    // The document may be deleted while the panel is up; the callback then reports false and
    // touches nothing.
    QPointer<Document> self(this);
    Interaction::shared().runSavePanel(_window, panel, [self, kind, types, didSave](const QString &path, int filter) {
        bool saved = false;
        if (self && !path.isEmpty()) {
            // The index refers to the list the panel was filled from, hence the captured copy; an
            // index out of range falls back to the first type.
            QString type = types.value(filter < 0 ? 0 : filter, types.front());
            // A plain save made while the panel showed must not change what this one writes.
            self->_saveOperationType = kind;
            saved = self->writeToFile(path, type);
            if (saved && kind == SaveOperationType::SaveAs) {
                self->setFileType(type);
                self->setFilePath(path);
            }
        }
        if (didSave)
            didSave(saved);
    });
}

bool Document::writeToFile(const QString &path, const QString &type) {
    // The work blocks the event loop: the window is drawn again first (the save panel has just closed over it),
    // and the progress panel shows while the bytes are made and written.
    if (_window)
        _window->repaint();
    auto &progress = VRNProgressPanelController::sharedProgressController();
    progress.showBusy(tr("Saving “%1”…").arg(QFileInfo(path).fileName()));
    QByteArray data = dataRepresentationOfType(type);
    QSaveFile file(path);
    // Nothing is opened for a save without bytes, so the old file stays as it was.
    bool written =
        !data.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
    progress.close();
    if (!written) {
        Interaction::shared().alert(
            _window, localizedString(QStringLiteral("SaveFailureMessage")).arg(QFileInfo(path).fileName()),
            data.isEmpty() ? saveFailureReason(type) : file.errorString(), QString());
        return false;
    }
    // An export writes a copy elsewhere, so the document's own changes remain unsaved.
    if (_saveOperationType != SaveOperationType::SaveTo)
        resetChangeCount();
    return true;
}

void Document::setWindow(QMainWindow *window) {
    _window = window;
    updateWindowTitle();
}

void Document::updateWindowTitle() {
    if (!_window)
        return;
    if (!_filePath.isEmpty()) {
        _window->setWindowFilePath(_filePath);
        // The file path names the window, unless its name alone does not tell it from another's.
        const bool plain = _windowTitleName.isEmpty() || _windowTitleName == QFileInfo(_filePath).fileName();
        // With an empty title Qt builds one from the window's file path; “[*]” is where Qt puts
        // the modified mark.
        _window->setWindowTitle(plain ? QString() : _windowTitleName + QStringLiteral("[*]"));
    } else {
        _window->setWindowFilePath(QString());
        _window->setWindowTitle(displayName() + QStringLiteral("[*]"));
    }
    _window->setWindowModified(isDocumentEdited());
}

void Document::showWindows() {
    if (!_window)
        return;
    bringToFront(_window);
    _window->activateWindow();
}

bool Document::canClose() {
    if (!isDocumentEdited())
        return true;
    switch (Interaction::shared().askSaveChanges(_window, displayName())) {
    case Interaction::SaveChoice::Save:
        // A cancelled panel or a failed write returns false, which keeps the document open.
        return save();
    case Interaction::SaveChoice::DontSave:
        return true;
    case Interaction::SaveChoice::Cancel:
        return false;
    }
    return false;
}

void Document::close() {
    if (_closing)
        return;
    // Guards against a second close while hiding the window or leaving the controller triggers
    // more calls.
    _closing = true;
    if (_window)
        _window->hide();
    // The controller holds plain pointers, so the document leaves its list before deletion.
    // deleteLater lets callers further up the stack finish with it.
    DocumentController::sharedDocumentController().removeDocument(this);
    deleteLater();
}
