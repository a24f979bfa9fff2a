/*
 * Builds the script and parses the actions into it during construction, so a finished tag needs no
 * further step.
 */
#include "model/timeline/SWFDoAction.h"

#include "model/TagCode.h"
#include "script/actions/ActionScript.h"

SWFDoAction::SWFDoAction(int type, int version, SWFData &data) : CopyableTag(type, version, data) {
    if (type != TagCode::DoAction)
        return;
    _actionScript = std::make_unique<ActionScript>(version);
    _actionScript->parse(data);
}
