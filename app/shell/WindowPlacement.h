#pragma once

class QString;
class QWidget;

// Centres a window on the primary screen, as the panels place themselves when they open.
void centerWindow(QWidget *window);
// Puts a panel where it was when it last closed (kept in the settings under its name), or centres it.
void restoreWindowFrame(QWidget *window, const QString &autosaveName);
void saveWindowFrame(const QWidget *window, const QString &autosaveName);
