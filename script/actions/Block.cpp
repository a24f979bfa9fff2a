/*
 * Keeps a body's statements in order and writes them one per line; both edits call willChange()
 * before they touch the list.
 */
#include "script/actions/Block.h"

#include "script/actions/ActionRecord.h"

#include <algorithm>

void Block::addObject(ScriptObjectPtr object) {
    willChange();
    _objects.push_back(std::move(object));
}

ScriptObjectPtr Block::objectAtIndex(size_t index) const {
    return index < _objects.size() ? _objects[index] : nullptr;
}

void Block::removeObjectAtIndex(size_t index) {
    if (index >= _objects.size())
        return;
    willChange();
    _objects.erase(_objects.begin() + static_cast<std::ptrdiff_t>(index));
}

void Block::render(std::string &out) {
    for (size_t i = 0; i < _objects.size(); ++i) {
        if (i > 0)
            out += '\n';
        // A null entry still gets its line break, so it leaves an empty line.
        if (_objects[i])
            _objects[i]->appendText(out);
    }
}
