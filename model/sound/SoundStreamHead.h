#pragma once

#include "model/SWFTag.h"
#include "model/sound/ZezazSound.h"

#include <memory>
#include <string>

class SoundStreamBlock;

// The header of a timeline's stream sound (codes 18 and 45). An MP3 stream collects its blocks into one
// sound, which makes the head a library item; written back from its body.
class SoundStreamHead : public CopyableTag<SoundStreamHead, SWFTag> {
public:
    SoundStreamHead(int type, int version) : CopyableTag(type, version) {}
    SoundStreamHead(int type, int version, SWFData &data);

    void loadDataRepresentation(SWFData &data) override;
    void appendSoundStreamBlock(const SoundStreamBlock &block);
    void end();

    [[nodiscard]] int playbackSoundRate() const { return _playbackSoundRate; }
    [[nodiscard]] int playbackSoundSize() const { return _playbackSoundSize; }
    [[nodiscard]] int playbackSoundType() const { return _playbackSoundType; }
    [[nodiscard]] int streamSoundCompression() const { return _streamSoundCompression; }
    [[nodiscard]] int streamSoundRate() const { return _streamSoundRate; }
    [[nodiscard]] int streamSoundSize() const { return _streamSoundSize; }
    [[nodiscard]] int streamSoundType() const { return _streamSoundType; }
    [[nodiscard]] int streamSoundSampleCount() const { return _streamSoundSampleCount; }
    [[nodiscard]] int latencySeek() const { return _latencySeek; }
    // None until the first MP3 block arrives.
    [[nodiscard]] ZezazSound *sound() const { return _sound.get(); }

    // As a library item.
    [[nodiscard]] int ID() const { return 0; }
    [[nodiscard]] std::string identifier() const { return ""; }
    [[nodiscard]] std::string url() const { return ""; }
    [[nodiscard]] std::string icon() const { return "sound.tif"; }

private:
    int _playbackSoundRate = 0;
    int _playbackSoundSize = 0;
    int _playbackSoundType = 0;
    int _streamSoundCompression = 0;
    int _streamSoundRate = 0;
    int _streamSoundSize = 0;
    int _streamSoundType = 0;
    int _streamSoundSampleCount = 0;
    int _latencySeek = 0;
    std::unique_ptr<ZezazSound> _sound;
};
