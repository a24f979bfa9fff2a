#pragma once

#include "model/SWFTag.h"
#include "model/sound/SoundInfo.h"

#include <array>
#include <optional>

// The sounds of a button's four state transitions (code 17); written back from its body.
class DefineButtonSound : public CopyableTag<DefineButtonSound, SWFTag> {
public:
    DefineButtonSound(int type, int version) : CopyableTag(type, version) {}
    DefineButtonSound(int type, int version, SWFData &data);

    void parseDefineButtonSound(SWFData &data);

    [[nodiscard]] int buttonId() const { return _buttonId; }
    // The sound of transition i (0 to 3, in the format's order); 0 and no record for none.
    [[nodiscard]] int buttonSoundChar(size_t i) const { return _buttonSoundChar.at(i); }
    [[nodiscard]] const std::optional<SoundInfo> &buttonSoundInfo(size_t i) const { return _buttonSoundInfo.at(i); }

private:
    int _buttonId = 0;
    std::array<int, 4> _buttonSoundChar{};
    std::array<std::optional<SoundInfo>, 4> _buttonSoundInfo;
};
