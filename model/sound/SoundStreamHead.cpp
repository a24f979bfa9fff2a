/*
 * Reads the playback and stream settings of a stream sound, then gathers its MP3 blocks into one
 * sound, so the settings must be read before the first block is appended.
 */
#include "model/sound/SoundStreamHead.h"

#include "model/TagCode.h"
#include "model/sound/SoundStreamBlock.h"

namespace {
constexpr int kMP3 = 2;
}

SoundStreamHead::SoundStreamHead(int type, int version, SWFData &data) : CopyableTag(type, version, data) {
    loadDataRepresentation(data);
}

void SoundStreamHead::loadDataRepresentation(SWFData &data) {
    data.setPosition(0);
    // Another type reads nothing; with the compression still 0, later blocks are ignored.
    if (_type != TagCode::SoundStreamHead && _type != TagCode::SoundStreamHead2)
        return;
    data.readUBits(4);
    _playbackSoundRate = static_cast<int>(data.readUBits(2));
    _playbackSoundSize = static_cast<int>(data.readUBits(1));
    _playbackSoundType = static_cast<int>(data.readUBits(1));
    _streamSoundCompression = static_cast<int>(data.readUBits(4));
    _streamSoundRate = static_cast<int>(data.readUBits(2));
    _streamSoundSize = static_cast<int>(data.readUBits(1));
    _streamSoundType = static_cast<int>(data.readUBits(1));
    _streamSoundSampleCount = data.readUI16();
    // The seek value belongs to MP3 alone, and a body that ends before it leaves the field as it
    // was.
    if (_streamSoundCompression == kMP3 && data.remaining() >= 2)
        _latencySeek = data.readSI16();
}

void SoundStreamHead::appendSoundStreamBlock(const SoundStreamBlock &block) {
    if (_streamSoundCompression != kMP3)
        return;
    // Starts empty with a count of zero: each block adds its own frames and samples, and there is
    // no seek field to strip.
    if (!_sound)
        _sound =
            std::make_unique<ZezazSound>(std::nullopt, kMP3, _streamSoundRate, _streamSoundSize, _streamSoundType, 0);
    _sound->appendData(block.mp3Frames(), static_cast<uint32_t>(block.sampleCount()));
}

void SoundStreamHead::end() {
    if (_sound)
        _sound->end();
}
