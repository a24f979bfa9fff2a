#pragma once

// The sound of a library item, for the writers and tools that export library sounds.

#include "model/sound/DefineSound.h"
#include "model/sound/SoundStreamHead.h"
#include "model/sound/ZezazSound.h"

// The playable sound of an event sound or a stream-sound head; none for any other item.
inline const ZezazSound *soundOf(const SWFTag &item) {
    if (auto *sound = dynamic_cast<const DefineSound *>(&item))
        return sound->sound();
    if (auto *head = dynamic_cast<const SoundStreamHead *>(&item))
        return head->sound();
    return nullptr;
}
