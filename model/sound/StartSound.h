/*
 * Pairs the ID of a sound with the record that says how it starts, and is written from these
 * fields and not from a kept body, so changes made through the setters reach the output.
 */
#pragma once

#include "model/SWFTag.h"
#include "model/sound/SoundInfo.h"

#include <memory>

// Starts or stops an event sound in a frame (code 15).
class StartSound : public CopyableTag<StartSound, SWFTag> {
public:
    StartSound(int type, int version) : CopyableTag(type, version) {}
    StartSound(int type, int version, SWFData &data);

    void loadDataRepresentation(SWFData &data) override;
    [[nodiscard]] Bytes dataRepresentation() const override;

    [[nodiscard]] int soundId() const { return _soundId; }
    void setSoundId(int id) { _soundId = id; }
    [[nodiscard]] const SoundInfo &soundInfo() const { return _soundInfo; }
    void setSoundInfo(const SoundInfo &info) { _soundInfo = info; }

private:
    int32_t _soundId = 0;
    SoundInfo _soundInfo;
};
