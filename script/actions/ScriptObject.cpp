#include "script/actions/ScriptObject.h"

namespace {

// Bumped whenever a node that has been rendered changes; cached texts of older generations are stale.
// Per thread, since each decompiler runs on one thread.
thread_local uint64_t renderGeneration = 1;
thread_local int renderDepth = 0;

} // namespace

ScriptObjectPtr ScriptObject::objectValue() {
    return this;
}

void ScriptObject::willChange() {
    if (_textGeneration != 0) {
        ++renderGeneration;
        _textGeneration = 0;
    }
}

const std::string &ScriptObject::stringValue() {
    static const std::string cut = "(...)";
    if (_textGeneration == renderGeneration)
        return _text;
    if (renderDepth >= maximumDepth)
        return cut;
    ++renderDepth;
    std::string text = render();
    --renderDepth;
    if (capsText() && text.size() > maximumTextLength)
        text = "(...)";
    _text = std::move(text);
    _textGeneration = renderGeneration;
    return _text;
}
