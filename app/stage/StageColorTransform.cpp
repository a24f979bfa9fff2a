/*
 * Multiplies and offsets colour channels, for float colours and for 8-bit samples, with one shared
 * clamp. Nested transforms are first folded into one by composedWith, so the clamp does not cut
 * values between levels.
 */
#include "app/stage/StageColorTransform.h"

#include <algorithm>
#include <cmath>

StageColorTransform StageColorTransform::fromColorTransform(const SWFColorTransform &t) {
    const auto &s = t.colorTransformStruct();
    return {{s.rMultTerm, s.gMultTerm, s.bMultTerm, s.aMultTerm},
            {float(s.rAddTerm), float(s.gAddTerm), float(s.bAddTerm), float(s.aAddTerm)}};
}

StageColorTransform StageColorTransform::composedWith(const StageColorTransform &inner) const {
    StageColorTransform r;
    for (int i = 0; i < 4; ++i) {
        r.mult[i] = mult[i] * inner.mult[i];
        // Outer multiplier 0.5 and add 10 over inner multiplier 2 and add 20 give multiplier 1 and
        // add 0.5 * 20 + 10 = 20.
        r.add[i] = mult[i] * inner.add[i] + add[i];
    }
    return r;
}

bool StageColorTransform::isIdentity() const {
    for (int i = 0; i < 4; ++i)
        if (mult[i] != 1 || add[i] != 0)
            return false;
    return true;
}

static float clampedChannel(float value) {
    // NaN from a damaged file counts as 0.
    return value > 0 ? std::min(value, 255.f) : 0.f;
}

// Red 0.5 with multiplier 2 and add -55 becomes 127.5 * 2 - 55 = 200, returned as 200 / 255.
Color StageColorTransform::transformColor(const Color &c) const {
    float in[4] = {c.red, c.green, c.blue, c.alpha};
    float out[4];
    for (int i = 0; i < 4; ++i)
        out[i] = clampedChannel(in[i] * 255 * mult[i] + add[i]) / 255;
    return {out[0], out[1], out[2], out[3]};
}

int StageColorTransform::transformSample(int channel, int sample) const {
    // The cast drops the fraction: sample 101 at multiplier 0.5 gives 50.5, hence 50.
    return static_cast<int>(clampedChannel(sample * mult[channel] + add[channel]));
}

std::ostream &operator<<(std::ostream &os, const StageColorTransform &t) {
    return os << "StageColorTransform(mult " << t.mult[0] << ", " << t.mult[1] << ", " << t.mult[2] << ", " << t.mult[3]
              << "; add " << t.add[0] << ", " << t.add[1] << ", " << t.add[2] << ", " << t.add[3] << ")";
}
