#pragma once

class QWidget;

// Centres a window on the primary screen, as the panels place themselves when they open.
void centerWindow(QWidget *window);
