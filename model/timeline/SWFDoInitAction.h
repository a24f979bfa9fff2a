#pragma once

#include "model/timeline/ActionTag.h"

// The initialisation actions of one sprite (code 59): the sprite's ID, then the actions between "#initclip" and
// "#endinitclip" lines. Written back from the body, the ID included.
class SWFDoInitAction : public CopyableTag<SWFDoInitAction, ActionTag> {
public:
    using CopyableTag::CopyableTag;
    SWFDoInitAction(int type, int version, SWFData &data);

    [[nodiscard]] int objectID() const { return _objectID; }

private:
    int _objectID = 0;
};
