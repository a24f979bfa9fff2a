#pragma once

#include "platform/UndoManager.h"

#include <QByteArray>
#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// One open file of the document framework: where it came from, its type, its window, its undo manager and
// whether it has changed since it was read or saved.
class Document : public QObject {
    Q_OBJECT
public:
    Document();
    ~Document() override;

    // The save path; empty for a document that has none (one read from a URL).
    [[nodiscard]] QString filePath() const { return _filePath; }
    void setFilePath(const QString &path);
    // What names the document when it has no save path (its URL).
    [[nodiscard]] QString fileName() const { return _fileName; }
    void setFileName(const QString &name);
    [[nodiscard]] QString fileType() const { return _fileType; }
    void setFileType(const QString &type) { _fileType = type; }
    // The window's title: the file's name, or the last segment of the URL.
    [[nodiscard]] QString displayName() const;
    // The file's name as the window shows it; with its folder while another open document has the same name.
    void setWindowTitleName(const QString &name);

    [[nodiscard]] UndoManager &undoManager() { return _undoManager; }
    [[nodiscard]] bool isDocumentEdited() const { return _changeCount != 0; }
    // An edit made through the undo manager in the current user event; the event's edits become one step.
    void noteEdit();
    void undo();
    void redo();

    // Reads the whole file and hands its bytes to the load.
    bool readFromFile(const QString &path, const QString &type);
    virtual bool loadDataRepresentation(const QByteArray &data, const QString &type) = 0;
    // Why the last read or load failed, as a sentence for the alert: no such file, not readable, no movie.
    [[nodiscard]] QString readFailureReason() const { return _readFailureReason; }
    // The bytes a save writes, or empty when the document cannot be written as that type; drawing a frame
    // stores bounds on the placements, so this is no const query.
    [[nodiscard]] virtual QByteArray dataRepresentationOfType(const QString &type) = 0;
    // Why the last dataRepresentationOfType gave no bytes, as a sentence for the alert.
    [[nodiscard]] virtual QString saveFailureReason(const QString &type) const;
    virtual void makeWindowControllers() = 0;
    virtual bool revertToSaved() = 0;

    enum class SaveOperationType { Save, SaveAs, SaveTo };
    // Trims the panel's types (the writable types, in order) and preselects one; false abandons the save.
    virtual bool prepareSavePanel(QStringList &types, QString &selected) const;
    // Shows the save panel for that kind of save on the window; when it ends, the chosen file has been written
    // (a save as also takes the file as the document's) and didSave is told whether anything was written.
    void runModalSavePanelForSaveOperation(SaveOperationType kind, std::function<void(bool)> didSave = {});
    [[nodiscard]] SaveOperationType saveOperationType() const { return _saveOperationType; }

    // The plain save writes the file the document came from; without one it runs save as and waits for it.
    bool save();
    void saveAs();
    bool writeToFile(const QString &path, const QString &type);

    [[nodiscard]] QMainWindow *window() const { return _window; }
    void setWindow(QMainWindow *window);
    void showWindows();
    // Asks about unsaved changes; false when the user cancels or the save fails.
    bool canClose();
    // Closes the window and leaves the document controller; the document is deleted later.
    void close();

signals:
    void editedChanged(bool edited);
    void undoStateChanged();

protected:
    // The file's bytes, or none with the reason kept.
    std::optional<QByteArray> readBytes(const QString &path);
    void setReadFailureReason(const QString &reason) { _readFailureReason = reason; }
    void updateChangeCount(int delta);
    void resetChangeCount();
    void updateWindowTitle();

private:
    void endEvent();

    SaveOperationType _saveOperationType = SaveOperationType::Save;
    QString _filePath;
    QString _fileName;
    QString _fileType;
    QString _readFailureReason;
    QString _windowTitleName;
    UndoManager _undoManager;
    int _changeCount = 0;
    bool _eventOpen = false;
    QPointer<QMainWindow> _window;
    bool _closing = false;
};
