/*
 * Holds the header fields of an event sound beside the decoded sound built from them; for data of
 * another tag type nothing is parsed, the fields stay zero and sound() is null.
 */
#pragma once

#include "model/SWFSymbol.h"
#include "model/sound/ZezazSound.h"

#include <memory>

// An event sound definition (code 14), decoded into its playable form; written back from its body.
class DefineSound : public CopyableTag<DefineSound, SWFSymbol> {
public:
    DefineSound(int type, int version) : CopyableTag(type, version) {}
    DefineSound(int type, int version, SWFData &data);

    void parseDefineSound(SWFData &data);

    [[nodiscard]] int soundFormat() const { return _soundFormat; }
    // The two-bit index from the tag; the decoded sound's own soundRate() gives hertz.
    [[nodiscard]] int soundRate() const { return _soundRate; }
    [[nodiscard]] int soundSize() const { return _soundSize; }
    [[nodiscard]] int soundType() const { return _soundType; }
    [[nodiscard]] int soundSampleCount() const { return _soundSampleCount; }
    // Stays owned by this tag; parsing again replaces it and leaves earlier pointers dangling.
    [[nodiscard]] ZezazSound *sound() const { return _sound.get(); }
    [[nodiscard]] std::string icon() const override { return "sound.tif"; }

private:
    int32_t _soundFormat = 0;
    int32_t _soundRate = 0;
    int32_t _soundSize = 0;
    int32_t _soundType = 0;
    int32_t _soundSampleCount = 0;
    std::unique_ptr<ZezazSound> _sound;
};
