/*
 * Keeps undo and redo as two stacks of groups, with one group open at a time that collects new
 * actions. Registrations outside undo and redo go into the open group, which moves to the undo
 * stack when the nesting level returns to zero. Undo and redo pop a group and replay it through
 * run, which gathers what the actions register into a group for the opposite stack.
 */
#include "platform/UndoManager.h"

#include <utility>

void UndoManager::registerUndo(Action action) {
    if (_undoing || _redoing) {
        // run() has a group open for the other stack.
        _open.actions.push_back(std::move(action));
        return;
    }
    if (_level == 0) {
        _level = 1;
        _implicit = true;
    }
    _open.actions.push_back(std::move(action));
    // A fresh edit makes the redo steps stale, since they start from a state that has been left.
    _redoStack.clear();
}

void UndoManager::setActionName(std::string name) {
    if (_undoing || _redoing)
        return;
    if (_level > 0)
        _open.name = std::move(name);
    else if (!_undoStack.empty())
        _undoStack.back().name = std::move(name);
}

void UndoManager::beginUndoGrouping() {
    if (_undoing || _redoing)
        return;
    ++_level;
}

void UndoManager::endUndoGrouping() {
    if (_undoing || _redoing || _level == 0)
        return;
    // Inner groups fold into the outer one; the outermost becomes one step.
    if (--_level > 0)
        return;
    _implicit = false;
    // A group without actions is dropped together with its name, so it never becomes an empty undo
    // step.
    if (!_open.actions.empty())
        _undoStack.push_back(std::move(_open));
    _open = Group();
}

void UndoManager::endEvent() {
    // With an explicit group nested in the implicit one the level is 2, and nothing is closed
    // here.
    if (_implicit && _level == 1)
        endUndoGrouping();
}

void UndoManager::closeOpenGroups() {
    while (_level > 0)
        endUndoGrouping();
}

bool UndoManager::canUndo() const {
    return !_undoStack.empty() || !_open.actions.empty();
}

void UndoManager::run(Group group, std::vector<Group> &target) {
    Group saved = std::move(_open);
    _open = Group();
    // The name travels with the step, because setActionName is ignored during the replay.
    _open.name = group.name;
    for (auto it = group.actions.rbegin(); it != group.actions.rend(); ++it)
        (*it)();
    if (!_open.actions.empty())
        target.push_back(std::move(_open));
    _open = std::move(saved);
}

void UndoManager::undo() {
    if (_undoing || _redoing)
        return;
    // Edits of the current event must become a finished step first, or undo would take back an
    // older one.
    closeOpenGroups();
    if (_undoStack.empty())
        return;
    Group group = std::move(_undoStack.back());
    _undoStack.pop_back();
    _undoing = true;
    run(std::move(group), _redoStack);
    _undoing = false;
}

void UndoManager::redo() {
    if (_undoing || _redoing || _redoStack.empty())
        return;
    // Groups still open here hold no actions, as registering one would have emptied the redo
    // stack.
    closeOpenGroups();
    Group group = std::move(_redoStack.back());
    _redoStack.pop_back();
    _redoing = true;
    run(std::move(group), _undoStack);
    _redoing = false;
}

std::string UndoManager::undoActionName() const {
    if (_level > 0 && !_open.actions.empty())
        return _open.name;
    return _undoStack.empty() ? std::string() : _undoStack.back().name;
}

std::string UndoManager::redoActionName() const {
    return _redoStack.empty() ? std::string() : _redoStack.back().name;
}

void UndoManager::removeAllActions() {
    _undoStack.clear();
    _redoStack.clear();
    _open = Group();
    _level = 0;
    _implicit = false;
}
