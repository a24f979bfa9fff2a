#pragma once

#include "model/timeline/ActionTag.h"

// The actions of one frame (code 12).
class SWFDoAction : public CopyableTag<SWFDoAction, ActionTag> {
public:
    using CopyableTag::CopyableTag;
    SWFDoAction(int type, int version, SWFData &data);
};
