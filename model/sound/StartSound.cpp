/*
 * Reads a sound's ID and its start record from the cursor on, without rewinding first, and builds
 * the tag's bytes again from those fields.
 */
#include "model/sound/StartSound.h"

StartSound::StartSound(int type, int version, SWFData &data) : CopyableTag(type, version) {
    loadDataRepresentation(data);
}

void StartSound::loadDataRepresentation(SWFData &data) {
    _soundId = data.readUI16();
    _soundInfo = SoundInfo(data);
}

Bytes StartSound::dataRepresentation() const {
    SWFMutableData out;
    out.writeUI16(_soundId);
    _soundInfo.writeDataRepresentation(out);
    return out.takeData();
}
