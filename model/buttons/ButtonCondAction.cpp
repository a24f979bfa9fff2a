/*
 * Moves one button condition between its bytes and an object: two 16-bit fields, then an action
 * list. Reading hands the cursor to readButtonActions, which parses the list and gives the script
 * the very bytes it took. Writing fetches the script's bytes first, because the size field in
 * front of them depends on their length.
 */
#include "model/buttons/ButtonCondAction.h"

#include "script/actions/ActionScript.h"

#include <algorithm>

std::shared_ptr<ActionScript> readButtonActions(int version, SWFData &data, int conditions) {
    const uint32_t start = data.position();
    auto script = std::make_shared<ActionScript>(version);
    script->loadDataRepresentation(data);
    // The copy is rewound, not the caller's cursor, which stays after the list. A list read from
    // 10 to 25 keeps 15 bytes.
    SWFData bytes = data;
    bytes.setPosition(start);
    script->keepData(bytes.read(data.position() - start));
    script->onButtonEvent(conditions);
    script->decompile();
    return script;
}

ButtonCondAction::ButtonCondAction(int zezazVersion, SWFData &data) : _zezazVersion(zezazVersion) {
    loadDataRepresentation(data);
}

ButtonCondAction::~ButtonCondAction() = default;

void ButtonCondAction::loadDataRepresentation(SWFData &data) {
    _condActionSize = data.readUI16();
    _conditions = data.readUI16();
    // A body that ends after the two fields leaves the script null, and null writes no action
    // bytes.
    if (data.remaining() > 0)
        _actionScript = readButtonActions(_zezazVersion, data, _conditions);
}

void ButtonCondAction::writeDataRepresentation(SWFMutableData &out, bool last) const {
    // The size includes its own two fields: 20 action bytes give 24.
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
