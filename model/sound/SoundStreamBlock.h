#pragma once

#include "model/SWFTag.h"

// One block of a stream sound (code 19): its sample count, its seek samples and its MP3 frames.
// Written back from its body.
class SoundStreamBlock : public CopyableTag<SoundStreamBlock, SWFTag> {
public:
    SoundStreamBlock(int type, int version) : CopyableTag(type, version) {}
    SoundStreamBlock(int type, int version, SWFData &data);

    void loadDataRepresentation(SWFData &data) override;

    [[nodiscard]] int sampleCount() const { return _sampleCount; }
    [[nodiscard]] int seekSamples() const { return _seekSamples; }
    [[nodiscard]] const Bytes &mp3Frames() const { return _mp3Frames; }

private:
    int _sampleCount = 0;
    int _seekSamples = 0;
    Bytes _mp3Frames;
};
