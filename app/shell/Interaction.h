#pragma once

#include <QString>
#include <QStringList>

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
    virtual QString savePath(QWidget *parent, const QString &suggested);
    virtual SaveChoice askSaveChanges(QWidget *parent, const QString &documentName);
    virtual bool confirm(QWidget *parent, const QString &question, const QString &detail);

    static Interaction &shared();
    // Not owned; none restores the dialogs.
    static void setShared(Interaction *interaction);
};
