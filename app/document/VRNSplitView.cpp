/*
 * Holds the first divider to the rule by moving it again after each drag step that lands
 * elsewhere.
 */
#include "app/document/VRNSplitView.h"

VRNSplitView::VRNSplitView(QWidget *parent) : QSplitter(parent) {
    setChildrenCollapsible(false);
    connect(this, &QSplitter::splitterMoved, this, [this](int position, int index) {
        if (!_rule || index != 1 || _moving)
            return;
        int wanted = _rule(position);
        if (wanted == position)
            return;
        // moveSplitter emits splitterMoved again, so the flag stops recursion.
        _moving = true;
        moveSplitter(wanted, 1);
        _moving = false;
    });
}
