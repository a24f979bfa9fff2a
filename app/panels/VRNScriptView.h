#pragma once

#include <QPlainTextEdit>

// The source of an action list: read-only text that the panel's find bar searches.
class VRNScriptView : public QPlainTextEdit {
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;

    // Selects the next occurrence after the selection (or the one before it), ignoring case and going on from the
    // other end of the text; false, with the selection kept, when there is none.
    bool findString(const QString &text, bool backward);
};
