#include "model/buttons/ButtonCondAction.h"

#include "script/actions/ActionScript.h"

#include <algorithm>

std::shared_ptr<ActionScript> readButtonActions(int version, SWFData &data, uint32_t expectedEnd, int conditions) {
    const uint32_t start = data.position();
    auto bytesBetween = [&data, start](uint32_t end) {
        SWFData bytes = data;
        bytes.setPosition(start);
        return bytes.read(end - start);
    };
    auto script = std::make_shared<ActionScript>(version, bytesBetween(std::clamp(expectedEnd, start, data.length())));
    script->loadDataRepresentation(data);
    if (data.position() != expectedEnd) {
        const uint32_t end = data.position();
        script = std::make_shared<ActionScript>(version, bytesBetween(end));
        data.setPosition(start);
        script->loadDataRepresentation(data);
    }
    script->onButtonEvent(conditions);
    script->decompile();
    return script;
}

ButtonCondAction::ButtonCondAction(int zezazVersion, SWFData &data) : _zezazVersion(zezazVersion) {
    loadDataRepresentation(data);
}

ButtonCondAction::~ButtonCondAction() = default;

void ButtonCondAction::loadDataRepresentation(SWFData &data) {
    const uint32_t start = data.position();
    _condActionSize = data.readUI16();
    _conditions = data.readUI16();
    // The size counts from the condition's start to the next condition; the last condition has none.
    const uint32_t end = _condActionSize ? start + _condActionSize : data.length();
    if (data.remaining() > 0)
        _actionScript = readButtonActions(_zezazVersion, data, end, _conditions);
}

void ButtonCondAction::writeDataRepresentation(SWFMutableData &out, bool last) const {
    Bytes actions = _actionScript ? _actionScript->dataRepresentation() : Bytes();
    // Clamped so that a condition too long for the field still reads as one that others follow.
    out.writeUI16(last ? 0 : static_cast<int>(std::min<size_t>(4 + actions.size(), 0xFFFF)));
    out.writeUI16(_conditions);
    out.appendBytes(actions);
}

Bytes ButtonCondAction::dataRepresentation(bool last) const {
    SWFMutableData out;
    writeDataRepresentation(out, last);
    return out.takeData();
}
