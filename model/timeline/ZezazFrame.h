#pragma once

#include "platform/Geometry.h"

#include <memory>

class SWFTag;
class FrameLabel;
class StartSound;
class SoundStreamHead;

// One key frame of a layer: what happens at the layer's depth in that frame. The same objects are the entries
// of a timeline's display lists. Tags are shared with the timeline's tag list.
class ZezazFrame {
public:
    ZezazFrame(int number, std::shared_ptr<SWFTag> object) : _number(number), _object(std::move(object)) {}

    [[nodiscard]] int number() const { return _number; }
    void setNumber(int n) { _number = n; }
    [[nodiscard]] int tween() const { return _tween; }
    void setTween(int t) { _tween = t; }
    [[nodiscard]] int newStylesIndex() const { return _newStylesIndex; }
    void setNewStylesIndex(int i) { _newStylesIndex = i; }
    [[nodiscard]] const Rect &frameRect() const { return _frameRect; }
    void setFrameRect(const Rect &r) { _frameRect = r; }
    // A PlaceObject or a RemoveObject.
    [[nodiscard]] const std::shared_ptr<SWFTag> &object() const { return _object; }
    void setObject(std::shared_ptr<SWFTag> object) { _object = std::move(object); }
    [[nodiscard]] const std::shared_ptr<FrameLabel> &frameLabel() const { return _frameLabel; }
    void setFrameLabel(std::shared_ptr<FrameLabel> label) { _frameLabel = std::move(label); }
    [[nodiscard]] const std::shared_ptr<StartSound> &startSound() const { return _startSound; }
    void setStartSound(std::shared_ptr<StartSound> sound) { _startSound = std::move(sound); }
    [[nodiscard]] const std::shared_ptr<SoundStreamHead> &soundStreamHead() const { return _soundStreamHead; }
    void setSoundStreamHead(std::shared_ptr<SoundStreamHead> head) { _soundStreamHead = std::move(head); }
    // An SWFDoAction or SWFDoInitAction.
    [[nodiscard]] const std::shared_ptr<SWFTag> &actions() const { return _actions; }
    void setActions(std::shared_ptr<SWFTag> actions) { _actions = std::move(actions); }

    // The selection flag of a placement; a removal is never selected.
    [[nodiscard]] bool selected() const;
    void setSelected(bool selected);

private:
    int _number;
    int _tween = 0;
    int _newStylesIndex = 0;
    Rect _frameRect;
    std::shared_ptr<SWFTag> _object;
    std::shared_ptr<FrameLabel> _frameLabel;
    std::shared_ptr<StartSound> _startSound;
    std::shared_ptr<SoundStreamHead> _soundStreamHead;
    std::shared_ptr<SWFTag> _actions;
};
