/*
 * Drives UndoManager through a counter and checks values, action names and what can be undone or
 * redone after events, groups, undo and redo.
 */
#include "platform/UndoManager.h"

#include <gtest/gtest.h>

namespace {

// A counter whose every change registers its own inverse, as model edits do.
struct Counter {
    UndoManager &undo;
    int value = 0;
    void add(int n) {
        value += n;
        // Run during an undo, add(-n) registers add(n) in turn, and that becomes the redo. The
        // closure keeps a pointer to the counter, which must still exist when it runs.
        undo.registerUndo([this, n] { add(-n); });
    }
};

} // namespace

TEST(UndoManager, OneEventIsOneStepAndUndoRegistersRedo) {
    UndoManager undo;
    Counter c{undo};
    c.add(1);
    c.add(2);
    undo.setActionName("Add");
    undo.endEvent();
    c.add(10);
    undo.endEvent();
    // The latest event was given no name; Add belongs to the one before it.
    EXPECT_EQ(undo.undoActionName(), "");

    undo.undo();
    EXPECT_EQ(c.value, 3);
    undo.undo();
    EXPECT_EQ(c.value, 0);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(undo.redoActionName(), "Add");

    undo.redo();
    EXPECT_EQ(c.value, 3);
    EXPECT_TRUE(undo.canRedo());
    undo.redo();
    EXPECT_EQ(c.value, 13);
    undo.undo();
    undo.undo();
    undo.redo();
    EXPECT_EQ(c.value, 3);
    EXPECT_EQ(undo.undoActionName(), "Add");
}

TEST(UndoManager, UndoClosesTheOpenEventAndNewEditsClearRedo) {
    UndoManager undo;
    Counter c{undo};
    c.add(5);
    undo.undo(); // the implicit group of the current event is closed first
    EXPECT_EQ(c.value, 0);
    EXPECT_TRUE(undo.canRedo());
    c.add(1);
    EXPECT_FALSE(undo.canRedo());
}

TEST(UndoManager, NestedGroupsFoldIntoOneStep) {
    UndoManager undo;
    Counter c{undo};
    undo.beginUndoGrouping();
    c.add(1);
    undo.beginUndoGrouping();
    c.add(2);
    undo.endUndoGrouping();
    // The inner group closes into the outer one, so both adds and the name given afterwards make
    // one step.
    EXPECT_EQ(undo.groupingLevel(), 1);
    undo.setActionName("Both");
    undo.endUndoGrouping();
    undo.endUndoGrouping(); // unbalanced: ignored
    EXPECT_EQ(undo.undoActionName(), "Both");
    undo.undo();
    EXPECT_EQ(c.value, 0);
    EXPECT_FALSE(undo.canUndo());
    undo.redo();
    EXPECT_EQ(c.value, 3);

    undo.removeAllActions();
    EXPECT_FALSE(undo.canUndo());
    EXPECT_FALSE(undo.canRedo());
}
