#pragma once

#include "model/SWFTag.h"

#include <memory>

class ActionScript;
class SWFTimeline;

// The initialisation actions of one sprite (code 59): the sprite's ID, then actions decompiled once while the
// tag is made, between "#initclip" and "#endinitclip" lines. Written back from its body, the ID included.
class SWFDoInitAction : public SWFTag {
public:
    SWFDoInitAction(int type, int version);
    SWFDoInitAction(int type, int version, SWFData &data);
    ~SWFDoInitAction() override;
    [[nodiscard]] std::unique_ptr<SWFTag> copy() const override;

    [[nodiscard]] int objectID() const { return _objectID; }
    // None for a tag of another code.
    [[nodiscard]] ActionScript *actionScript() const { return _actionScript.get(); }
    void setPostion(int frame, SWFTimeline *timeline) {
        _position = frame;
        _timeline = timeline;
    }
    [[nodiscard]] int position() const { return _position; }
    [[nodiscard]] SWFTimeline *timeline() const { return _timeline; }

private:
    int _objectID = 0;
    std::unique_ptr<ActionScript> _actionScript;
    int _position = 0;
    SWFTimeline *_timeline = nullptr;
};
