/*
 * Forwards construction to SWFTag; the script pointer starts empty for derived classes to fill.
 */
#include "model/timeline/ActionTag.h"

#include "script/actions/ActionScript.h"

ActionTag::ActionTag(int type, int version) : SWFTag(type, version) {}

ActionTag::ActionTag(int type, int version, SWFData &data) : SWFTag(type, version, data) {}

ActionTag::~ActionTag() = default;
