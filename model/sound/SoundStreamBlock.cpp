/*
 * Splits the tag's body, from its start, into two 16-bit numbers and the remaining bytes, which
 * SoundStreamHead adds to the sound of an MP3 stream.
 */
#include "model/sound/SoundStreamBlock.h"

#include "model/TagCode.h"

SoundStreamBlock::SoundStreamBlock(int type, int version, SWFData &data) : CopyableTag(type, version, data) {
    if (type == TagCode::SoundStreamBlock)
        loadDataRepresentation(data);
}

void SoundStreamBlock::loadDataRepresentation(SWFData &data) {
    data.setPosition(0);
    _sampleCount = data.readUI16();
    _seekSamples = data.readUI16();
    _mp3Frames = data.read(data.remaining()).copyBytes();
}
