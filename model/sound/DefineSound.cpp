/*
 * Reads the body of a code 14 tag from its start: the ID, one byte of packed format fields, the
 * sample count and then the samples, which ZezazSound decodes at once with those fields.
 */
#include "model/sound/DefineSound.h"

#include "model/TagCode.h"

DefineSound::DefineSound(int type, int version, SWFData &data) : CopyableTag(type, version, data) {
    if (type == TagCode::DefineSound)
        parseDefineSound(data);
}

void DefineSound::parseDefineSound(SWFData &data) {
    data.setPosition(0);
    _ID = data.readUI16();
    // The four bit reads fill one byte: 0x2F gives format 2, rate index 3, size 1 and type 1.
    _soundFormat = static_cast<int32_t>(data.readUBits(4));
    _soundRate = static_cast<int32_t>(data.readUBits(2));
    _soundSize = static_cast<int32_t>(data.readUBits(1));
    _soundType = static_cast<int32_t>(data.readUBits(1));
    _soundSampleCount = static_cast<int32_t>(data.readUI32());
    SWFData samples = data.read(data.remaining());
    _sound = std::make_unique<ZezazSound>(samples, _soundFormat, _soundRate, _soundSize, _soundType,
                                          static_cast<uint32_t>(_soundSampleCount));
}
