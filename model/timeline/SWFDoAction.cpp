#include "model/timeline/SWFDoAction.h"

#include "model/TagCode.h"
#include "script/actions/ActionScript.h"

SWFDoAction::SWFDoAction(int type, int version, SWFData &data) : SWFTag(type, version, data) {
    if (type != TagCode::DoAction)
        return;
    _actionScript = std::make_unique<ActionScript>(version);
    _actionScript->parse(data);
}

SWFDoAction::SWFDoAction(int type, int version) : SWFTag(type, version) {}

SWFDoAction::~SWFDoAction() = default;

std::unique_ptr<SWFTag> SWFDoAction::copy() const {
    return std::make_unique<SWFDoAction>(_type, _version);
}
