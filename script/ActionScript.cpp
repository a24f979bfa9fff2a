/*
 * Holds the statements, the cached listing and the optional action bytes of one script. The
 * listing is created once by scriptArray and joined into one text by script; bytes given at
 * construction come back as a copy.
 */
#include "script/ActionScript.h"

ActionScript::ActionScript(int version) : _version(version) {}

ActionScript::ActionScript(int version, const SWFData &data) : _version(version), _data(data) {}

ActionScript::~ActionScript() = default;

void ActionScript::parse(SWFData &) {}
void ActionScript::loadDataRepresentation(SWFData &) {}
void ActionScript::decompile() {}
void ActionScript::onButtonEvent(int) {}
bool ActionScript::clipEvent(uint32_t, int) { return false; }
void ActionScript::add(ScriptObjectPtr statement) { _writer.push_back(std::move(statement)); }
void ActionScript::add(const std::string &) {}

const std::vector<std::string> &ActionScript::scriptArray() {
    // The list is created only once, so later calls return a reference to the same one.
    if (!_script)
        _script.emplace();
    return *_script;
}

std::string ActionScript::script() {
    std::string text;
    for (const auto &line : scriptArray())
        text += line + "\n";
    return text;
}

Bytes ActionScript::dataRepresentation() const { return _data ? _data->copyBytes() : Bytes(); }
