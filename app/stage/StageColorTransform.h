#pragma once

#include "model/io/SWFColorTransform.h"
#include "platform/Color.h"

#include <ostream>

// A colour transform as players apply it: each channel on the 0..255 scale is multiplied by its multiplier and
// gets its add term, alpha by its own terms only, clamped once at the end. Nested transforms compose into one.
struct StageColorTransform {
    float mult[4] = {1, 1, 1, 1}; // red, green, blue, alpha
    float add[4] = {0, 0, 0, 0};  // on the 0..255 scale

    static StageColorTransform fromColorTransform(const SWFColorTransform &t);
    // This transform applied after the inner one: the outer multipliers scale the inner add terms.
    [[nodiscard]] StageColorTransform composedWith(const StageColorTransform &inner) const;
    [[nodiscard]] bool isIdentity() const;
    [[nodiscard]] Color transformColor(const Color &c) const;
    // One 8-bit sample of channel i (0 red .. 3 alpha), clamped to 0..255.
    [[nodiscard]] int transformSample(int channel, int sample) const;
};

std::ostream &operator<<(std::ostream &os, const StageColorTransform &t);
