#pragma once

#include "model/SWFTag.h"

#include <memory>

class ActionScript;
class SWFTimeline;

// The actions of one frame (code 12), decompiled once while the tag is made; written back from its body.
class SWFDoAction : public SWFTag {
public:
    SWFDoAction(int type, int version);
    SWFDoAction(int type, int version, SWFData &data);
    ~SWFDoAction() override;
    [[nodiscard]] std::unique_ptr<SWFTag> copy() const override;

    // None for a tag of another code.
    [[nodiscard]] ActionScript *actionScript() const { return _actionScript.get(); }
    void setPostion(int frame, SWFTimeline *timeline) {
        _position = frame;
        _timeline = timeline;
    }
    [[nodiscard]] int position() const { return _position; }
    [[nodiscard]] SWFTimeline *timeline() const { return _timeline; }

private:
    std::unique_ptr<ActionScript> _actionScript;
    int _position = 0;
    SWFTimeline *_timeline = nullptr;
};
