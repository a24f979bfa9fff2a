/*
 * Reads the button id and four sound slots, each a 16-bit sound id followed by a sound record only
 * when the id is not 0.
 */
#include "model/buttons/DefineButtonSound.h"

DefineButtonSound::DefineButtonSound(int type, int version, SWFData &data) : CopyableTag(type, version, data) {
    parseDefineButtonSound(data);
}

void DefineButtonSound::parseDefineButtonSound(SWFData &data) {
    data.setPosition(0);
    _buttonId = data.readUI16();
    for (size_t i = 0; i < 4; i++) {
        _buttonSoundChar[i] = data.readUI16();
        if (_buttonSoundChar[i] != 0)
            _buttonSoundInfo[i] = SoundInfo(data);
    }
}
