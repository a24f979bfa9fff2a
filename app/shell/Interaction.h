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
    virtual void alert(QWidget *parent, const QString &title, const QString &message, const QString &detail);
    // Empty when the user cancels.
    virtual QStringList openPaths(QWidget *parent);
    // A save panel: the types offered as name filters ("TIFF (*.tiff *.tif)"), the one preselected, the name
    // suggested. The answer comes later, window-modal: the chosen path (empty when cancelled) and the index of
    // the chosen filter; the first extension of that filter is added when the user leaves it out.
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

    static Interaction &shared();
    // Not owned; none restores the dialogs.
    static void setShared(Interaction *interaction);
};
