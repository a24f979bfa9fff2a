#include "model/buttons/DefineButton.h"

#include "model/TagCode.h"
#include "model/timeline/PlaceObject.h"
#include "model/timeline/RemoveObject.h"
#include "script/actions/ActionScript.h"

#include <algorithm>

namespace {

constexpr int kStateCount = 4;
constexpr int kMaxUI16 = 0xFFFF;

} // namespace

DefineButton::DefineButton(int type, int version, SWFData &data, SWFTimeline *timeline)
    : SWFTimeline(type, version, data) {
    _minimumFileFormat = tagMinimumVersion(type);
    setParentTimeline(timeline);
    loadDataRepresentation(data);
    setFrameCount(kStateCount);
}

DefineButton::~DefineButton() = default;

void DefineButton::loadDataRepresentation(SWFData &data) {
    if (_type != TagCode::DefineButton && _type != TagCode::DefineButton2)
        return;
    _ID = data.readUI16();
    if (_type == TagCode::DefineButton2) {
        data.readUBits(7);
        _trackAsMenu = data.readUBits(1);
        _actionOffset = data.readUI16();
    }
    // Buttons without any record exist, so the end flag is looked for before every record.
    while (data.readUI8() != 0) {
        data.setPosition(data.position() - 1);
        _characters.push_back(std::make_unique<ButtonRecord>(data, _type));
    }
    if (_type == TagCode::DefineButton) {
        // A list of nothing but its end record holds no actions; it is written back as that same end flag.
        if (data.remaining() > 0 && data.readUI8() != 0) {
            data.setPosition(data.position() - 1);
            _actions = readButtonActions(_version, data, ReleaseCondition);
        }
        return;
    }
    Conditions conditions;
    while (data.remaining() > 0) {
        conditions.push_back(std::make_unique<ButtonCondAction>(_version, data));
        if (conditions.back()->condActionSize() == 0)
            break;
    }
    if (!conditions.empty())
        _actions = std::move(conditions);
}

Bytes DefineButton::dataRepresentation() const {
    if (_type != TagCode::DefineButton && _type != TagCode::DefineButton2)
        return {};
    SWFMutableData records;
    for (const auto &record : _characters)
        record->writeDataRepresentation(records, _type);
    records.writeUI8(0);

    SWFMutableData out;
    out.writeUI16(_ID);
    if (_type == TagCode::DefineButton) {
        out.appendBytes(records.data());
        // The action list's bytes end with its own end record; without a list only that end flag is written.
        if (const auto *script = std::get_if<std::shared_ptr<ActionScript>>(&_actions); script && *script)
            out.appendBytes((*script)->dataRepresentation());
        else
            out.writeUI8(0);
        return out.takeData();
    }
    const auto *conditions = std::get_if<Conditions>(&_actions);
    const bool hasConditions = conditions && !conditions->empty();
    out.writeUBits(7, 0);
    out.writeUBits(1, _trackAsMenu);
    // The offset counts from its own field to the first condition; a size too large for the field is clamped
    // to a value that still tells a reader that conditions follow.
    out.writeUI16(hasConditions ? static_cast<int>(std::min<size_t>(2 + records.length(), kMaxUI16)) : 0);
    out.appendBytes(records.data());
    if (hasConditions)
        for (size_t i = 0; i < conditions->size(); ++i)
            (*conditions)[i]->writeDataRepresentation(out, i + 1 == conditions->size());
    return out.takeData();
}

bool DefineButton::hasActions() const {
    if (const auto *script = std::get_if<std::shared_ptr<ActionScript>>(&_actions))
        return *script != nullptr;
    if (const auto *conditions = std::get_if<Conditions>(&_actions))
        return !conditions->empty();
    return false;
}

void DefineButton::appendActionTagsToParent(Tags &out, const std::shared_ptr<SWFTag> &self) const {
    if (hasActions())
        out.push_back(self);
}

void DefineButton::setLayers() {
    for (const auto &record : _characters) {
        ZezazLayer *layer = layerAtDepth(record->placeDepth());
        bool shown = false;
        for (int state = 0; state < kStateCount; ++state) {
            const bool now = record->isShownInState(state);
            if (now && !shown) {
                auto place = std::make_shared<PlaceObject>(TagCode::PlaceObject, _version);
                place->setCharacterID(record->characterId());
                place->setTransform(record->transform());
                place->setColorTransform(record->colorTransform());
                layer->setKeyFrameObject(state, place);
            } else if (!now && shown) {
                layer->setKeyFrameObject(state, std::make_shared<RemoveObject>(TagCode::RemoveObject2, _version));
            }
            shown = now;
        }
    }
}
