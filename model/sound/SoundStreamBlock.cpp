#include "model/sound/SoundStreamBlock.h"

#include "model/TagCode.h"

SoundStreamBlock::SoundStreamBlock(int type, int version, SWFData &data) : SWFTag(type, version, data) {
    if (type == TagCode::SoundStreamBlock)
        loadDataRepresentation(data);
}

std::unique_ptr<SWFTag> SoundStreamBlock::copy() const {
    return std::make_unique<SoundStreamBlock>(_type, _version);
}

void SoundStreamBlock::loadDataRepresentation(SWFData &data) {
    data.setPosition(0);
    _sampleCount = data.readUI16();
    _seekSamples = data.readUI16();
    _mp3Frames = data.read(data.remaining()).copyBytes();
}
