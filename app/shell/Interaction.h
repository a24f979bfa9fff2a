#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The questions and messages the viewer puts to the user. The viewer asks through the shared instance, so that
// tests can answer in place of a person; the default shows Qt's dialogs.
class Interaction {
public:
    enum class SaveChoice { Save, DontSave, Cancel };

    virtual ~Interaction() = default;
    // The headline is the alert's text and the reason its informative text; the detail, when there is one, is
    // behind the box's details button. Window-modal on the parent, the window the alert concerns.
    virtual void alert(QWidget *parent, const QString &headline, const QString &reason, const QString &detail);
    // Empty when the user cancels.
    virtual QStringList openPaths(QWidget *parent);
    // A save panel: the types offered as name filters ("TIFF (*.tiff *.tif)"), the one preselected, the name
    // suggested. The answer comes later, window-modal: the chosen path (empty when cancelled) and the index of
    // the chosen filter; the first extension of that filter is added when the user leaves it out. A file already
    // at the path the save writes is replaced only when askReplace says so; otherwise the panel stays.
    struct SavePanel {
        QStringList filters;
        int selectedFilter = 0;
        QString suggestedName;
    };
    using SavePanelDone = std::function<void(const QString &path, int filter)>;
    virtual void runSavePanel(QWidget *parent, const SavePanel &panel, SavePanelDone done);
    // A folder to write into; empty when the user cancels.
    virtual QString folderPath(QWidget *parent);
    virtual SaveChoice askSaveChanges(QWidget *parent, const QString &documentName);
    virtual bool confirm(QWidget *parent, const QString &question, const QString &detail);
    // True when the user lets a save replace the file at the path.
    virtual bool askReplace(QWidget *parent, const QString &path);

    // Every question and message goes through it, so it closes the splash first: nothing is asked behind it.
    static Interaction &shared();
    // The window the user is working in, for an alert that no document window carries; none at start-up.
    static QWidget *frontWindow();
    // Not owned; none restores the dialogs.
    static void setShared(Interaction *interaction);
};
