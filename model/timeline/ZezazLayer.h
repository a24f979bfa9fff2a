#pragma once

#include "model/timeline/ZezazFrame.h"

#include <memory>
#include <vector>

class SWFTimeline;
class SWFTag;

// The key frames of one depth of a timeline, in ascending frame number. A key frame that has received no
// placement or removal of its own holds an empty removal.
class ZezazLayer {
public:
    using Frames = std::vector<std::shared_ptr<ZezazFrame>>;

    ZezazLayer(int depth, SWFTimeline *timeline) : _depth(depth), _timeline(timeline) {}

    [[nodiscard]] int depth() const { return _depth; }
    [[nodiscard]] SWFTimeline *timeline() const { return _timeline; }
    [[nodiscard]] bool hidden() const { return _hidden; }
    void setHidden(bool hidden) { _hidden = hidden; }
    [[nodiscard]] const Frames &frames() const { return _frames; }
    // Trusts the caller to keep the numbers ascending.
    void setFrames(Frames frames) { _frames = std::move(frames); }

    [[nodiscard]] bool containsFrameWithNumber(int n) const;
    [[nodiscard]] std::shared_ptr<ZezazFrame> frameAt(int n) const;
    // The key frame numbered n, made (with an empty removal) when missing.
    std::shared_ptr<ZezazFrame> frameWithNumber(int n);
    // Appends whatever the index; an empty layer first gets a frame 0 when the frame is a later one.
    void insertFrame(std::shared_ptr<ZezazFrame> frame, size_t index);
    void removeFrameAtIndex(size_t index);
    void removeFrame(const ZezazFrame *frame);

    // Puts a placement or removal into key frame n. A move placement landing on a placement of the same frame
    // takes what it does not carry itself from it (not blend mode or filters), its flags unchanged.
    void setKeyFrameObject(int n, std::shared_ptr<SWFTag> object);
    void setKeyFrameLabel(int n, std::shared_ptr<FrameLabel> label);
    void setKeyFrameStartSound(int n, std::shared_ptr<StartSound> sound);
    void setKeyFrameSoundStreamHead(int n, std::shared_ptr<SoundStreamHead> head);
    void setKeyFrameActions(int n, std::shared_ptr<SWFTag> actions);

private:
    int _depth;
    SWFTimeline *_timeline;
    Frames _frames;
    bool _hidden = false;
};
