#pragma once

class QString;
class QWidget;

// Centres a window on the primary screen, as the panels place themselves when they open.
void centerWindow(QWidget *window);
// Puts a panel where it was when it last closed (kept in the settings under its name), or centres it.
void restoreWindowFrame(QWidget *window, const QString &autosaveName);
void saveWindowFrame(const QWidget *window, const QString &autosaveName);
// Shows the window in front, also when it was minimized.
void bringToFront(QWidget *window);
// Shrinks a window larger than its screen's available area to fit it, and moves it inside that area.
void fitWindowToScreen(QWidget *window);
