#pragma once

#include "model/SWFTag.h"

#include <memory>

class ActionScript;
class SWFTimeline;

// The base of the two action tags: the actions, decompiled once while the tag is made, and the frame and timeline
// the parser attached them to. Written back from the body.
class ActionTag : public SWFTag {
public:
    // Out of line, as the destructor, where the script class is complete.
    ActionTag(int type, int version);
    ActionTag(int type, int version, SWFData &data);
    ~ActionTag() override;

    // None for a tag of another code.
    [[nodiscard]] ActionScript *actionScript() const { return _actionScript.get(); }
    void setPostion(int frame, SWFTimeline *timeline) {
        _position = frame;
        _timeline = timeline;
    }
    [[nodiscard]] int position() const { return _position; }
    [[nodiscard]] SWFTimeline *timeline() const { return _timeline; }

protected:
    std::unique_ptr<ActionScript> _actionScript;

private:
    int _position = 0;
    SWFTimeline *_timeline = nullptr;
};
