#pragma once

#include <functional>
#include <string>
#include <vector>

// Records inverses of edits as closures on an undo and a redo stack. Registrations are gathered into groups:
// an explicit group runs from beginUndoGrouping to the matching endUndoGrouping; a registration made outside
// any group opens an implicit one that lasts until endEvent (the end of the user event) or the next undo.
// A registration made while undoing goes to the redo stack, one made while redoing to the undo stack.
class UndoManager {
public:
    using Action = std::function<void()>;

    void registerUndo(Action action);
    void setActionName(std::string name);

    void beginUndoGrouping();
    void endUndoGrouping();
    // Closes the implicit group of the current event, if one is open.
    void endEvent();
    [[nodiscard]] int groupingLevel() const { return _level; }

    [[nodiscard]] bool canUndo() const;
    [[nodiscard]] bool canRedo() const { return !_redoStack.empty(); }
    void undo();
    void redo();
    [[nodiscard]] bool isUndoing() const { return _undoing; }
    [[nodiscard]] bool isRedoing() const { return _redoing; }
    [[nodiscard]] std::string undoActionName() const;
    [[nodiscard]] std::string redoActionName() const;
    void removeAllActions();

private:
    struct Group {
        std::vector<Action> actions;
        std::string name;
    };
    void closeOpenGroups();
    // Runs a group's actions in reverse order, collecting their registrations into one group for target.
    void run(Group group, std::vector<Group> &target);

    std::vector<Group> _undoStack;
    std::vector<Group> _redoStack;
    Group _open;
    int _level = 0;
    bool _implicit = false;
    bool _undoing = false;
    bool _redoing = false;
};
