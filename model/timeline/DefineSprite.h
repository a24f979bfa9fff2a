#pragma once

#include "model/timeline/SWFTimeline.h"

#include <functional>
#include <memory>

class SoundStreamHead;

// A timeline defined inside the movie (code 39): it reads its nested records with a tag parser of its own, so
// placements, labels, sounds and actions land in its layers while definitions go to the movie's library.
// It keeps no body: it is written from its tags.
class DefineSprite : public SWFTimeline {
public:
    // An empty sprite defined by the timeline; loadDataRepresentation reads it.
    DefineSprite(int type, int version, SWFTimeline *timeline);
    DefineSprite(int type, int version, SWFData &data, SWFTimeline *timeline);
    ~DefineSprite() override;

    // Reads the ID, the frame count and every record up to the End tag or the end of the body; only a body too short
    // for the ID and the frame count raises.
    void loadDataRepresentation(SWFData &data) override;
    [[nodiscard]] Bytes dataRepresentation() const override;
    // The body with each nested tag written by the given writer: the movie writer adapts the nested tags as it
    // does the movie's own, the sprite alone writes them as they are.
    using TagWriter = std::function<void(SWFMutableData &out, const SWFTag &tag)>;
    void writeDataRepresentation(SWFMutableData &out, const TagWriter &writeTag) const;
    void end();
    void appendActionTagsToParent(Tags &out, const std::shared_ptr<SWFTag> &self) const override;

    [[nodiscard]] SoundStreamHead *soundStreamHead() const { return _soundStreamHead.get(); }
    void setSoundStreamHead(std::shared_ptr<SoundStreamHead> head);
    [[nodiscard]] std::string icon() const override { return "movieclip.tif"; }

private:
    std::shared_ptr<SoundStreamHead> _soundStreamHead;
};
