/*
 * Turns nodes into text and reuses what was rendered. stringValue keeps its result in the node
 * while appendText writes into the caller's string, and both call the subclass's render under
 * counters shared by the thread. A subclass must call willChange before it alters its text, or
 * stale texts still count as current.
 */
#include "script/actions/ScriptObject.h"

#include <string_view>

namespace {

// Bumped whenever a node that has been rendered changes; cached texts of older generations are stale.
// Per thread, since each decompiler runs on one thread.
thread_local uint64_t renderGeneration = 1;
thread_local int renderDepth = 0;

} // namespace

ScriptObject::~ScriptObject() {
    if (!_arena)
        delete _text;
}

ScriptObjectPtr ScriptObject::objectValue() {
    return this;
}

void ScriptObject::willChange() {
    // Zero means not rendered since the last change, so several changes in a row bump the
    // generation once.
    if (_renderedGeneration != 0) {
        ++renderGeneration;
        _textGeneration = 0;
        _renderedGeneration = 0;
    }
}

namespace {

constexpr std::string_view cutText = "(...)";

} // namespace

const std::string &ScriptObject::stringValue() {
    static const std::string cut(cutText);
    if (_textGeneration == renderGeneration)
        return *_text;
    if (renderDepth >= maximumDepth)
        return cut;
    std::string text;
    ++renderDepth;
    render(text);
    --renderDepth;
    if (capsText() && text.size() > maximumTextLength)
        text = cut;
    if (!_text)
        _text = _arena ? _arena->keepText() : new std::string;
    *_text = std::move(text);
    _textGeneration = renderGeneration;
    _renderedGeneration = renderGeneration;
    return *_text;
}

void ScriptObject::appendText(std::string &out) {
    // Met three times in one generation, a node renders into out, then into a kept text, then is
    // copied.
    if (_textGeneration == renderGeneration || _renderedGeneration == renderGeneration) {
        out += stringValue();
        return;
    }
    if (renderDepth >= maximumDepth) {
        out += cutText;
        return;
    }
    _renderedGeneration = renderGeneration;
    const size_t start = out.size();
    ++renderDepth;
    render(out);
    --renderDepth;
    // Measured from start because out may already hold the parent's text, which must survive the
    // cut.
    if (capsText() && out.size() - start > maximumTextLength) {
        out.resize(start);
        out += cutText;
    }
}
