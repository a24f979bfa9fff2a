/*
 * Searches from the current selection first, then once more from the far end, so a match anywhere
 * in the text is found.
 */
#include "app/panels/VRNScriptView.h"

#include <QTextCursor>
#include <QTextDocument>

bool VRNScriptView::findString(const QString &text, bool backward) {
    if (text.isEmpty())
        return false;
    const QTextDocument::FindFlags flags = backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    if (find(text, flags))
        return true;
    const QTextCursor kept = textCursor();
    QTextCursor cursor = kept;
    cursor.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
    setTextCursor(cursor);
    if (find(text, flags))
        return true;
    // Both searches failed, so the cursor moved for the wrap goes back.
    setTextCursor(kept);
    return false;
}
