/*
 * Reads the sprite's ID and then parses the rest of the body into a script; the ID must come off
 * first.
 */
#include "model/timeline/SWFDoInitAction.h"

#include "model/TagCode.h"
#include "script/actions/ActionScript.h"
#include "script/actions/PushObject.h"

SWFDoInitAction::SWFDoInitAction(int type, int version, SWFData &data) : CopyableTag(type, version, data) {
    if (type != TagCode::DoInitAction)
        return;
    _objectID = data.readUI16();
    _actionScript = std::make_unique<ActionScript>(version);
    // The markers go in as raw text, one before and one after parsing, so they enclose the
    // actions.
    _actionScript->add(PushObject::pushObjectWithObject(std::string("#initclip\n"), PushObject::RawText));
    _actionScript->parse(data);
    _actionScript->add(PushObject::pushObjectWithObject(std::string("\n#endinitclip"), PushObject::RawText));
}
