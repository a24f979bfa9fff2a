#include "model/buttons/DefineButtonSound.h"

DefineButtonSound::DefineButtonSound(int type, int version, SWFData &data) : SWFTag(type, version, data) {
    parseDefineButtonSound(data);
}

std::unique_ptr<SWFTag> DefineButtonSound::copy() const {
    return std::make_unique<DefineButtonSound>(_type, _version);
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
