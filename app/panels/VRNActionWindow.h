#pragma once

#include <QWidget>

// The actions inspector's window: a floating tool window that keeps its frame under the panel's autosave name
// whenever it closes or hides. Closing only hides it.
class VRNActionWindow : public QWidget {
    Q_OBJECT
public:
    static inline const QString AutosaveName = QStringLiteral("Actions Inspector");

    explicit VRNActionWindow(QWidget *parent = nullptr);

protected:
    void hideEvent(QHideEvent *event) override;
};
