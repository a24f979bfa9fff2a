#include "model/timeline/SWFDoInitAction.h"

#include "model/TagCode.h"
#include "script/actions/ActionScript.h"
#include "script/actions/PushObject.h"

SWFDoInitAction::SWFDoInitAction(int type, int version, SWFData &data) : SWFTag(type, version, data) {
    if (type != TagCode::DoInitAction)
        return;
    _objectID = data.readUI16();
    _actionScript = std::make_unique<ActionScript>(version);
    _actionScript->add(PushObject::pushObjectWithObject(std::string("#initclip\n"), PushObject::RawText));
    _actionScript->parse(data);
    _actionScript->add(PushObject::pushObjectWithObject(std::string("\n#endinitclip"), PushObject::RawText));
}

SWFDoInitAction::SWFDoInitAction(int type, int version) : SWFTag(type, version) {}

SWFDoInitAction::~SWFDoInitAction() = default;

std::unique_ptr<SWFTag> SWFDoInitAction::copy() const {
    return std::make_unique<SWFDoInitAction>(_type, _version);
}
