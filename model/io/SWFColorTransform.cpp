/*
 * Applies, combines and compares colour transforms. A colour goes through one linear step per
 * channel, is scaled by the alpha multiplier when the new alpha is not exactly 1, and is clamped
 * last. Comparisons are exact, without tolerance.
 */
#include "model/io/SWFColorTransform.h"

#include <algorithm>

namespace {

// Channels run from 0 to 1 and add terms count 255ths: value 0.5, mult 0.5 and add 51 give 0.25 +
// 0.2 = 0.45.
float channel(float value, float mult, int32_t add) {
    float product = value * mult;
    return static_cast<float>(product + add / 255.0);
}

float clamp01(float v) {
    if (v > 1)
        v = 1;
    if (v < 0)
        v = 0;
    return v;
}

} // namespace

Color SWFColorTransform::transformColor(const Color &c) const {
    const auto &t = _transformStruct;
    float r = channel(c.red, t.rMultTerm, t.rAddTerm);
    float g = channel(c.green, t.gMultTerm, t.gAddTerm);
    float b = channel(c.blue, t.bMultTerm, t.bAddTerm);
    float a = channel(c.alpha, t.aMultTerm, t.aAddTerm);
    // The test uses alpha before clamping, and the factor is the multiplier, not the resulting
    // alpha. White with aMultTerm 0.5 and no adds becomes 0.5 in all four channels.
    if (!(a == 1.0f)) {
        r *= t.aMultTerm;
        g *= t.aMultTerm;
        b *= t.aMultTerm;
    }
    return Color::colorWithDeviceRed(clamp01(r), clamp01(g), clamp01(b), clamp01(a));
}

void SWFColorTransform::appendColorTransform(const SWFColorTransform &other) {
    auto &t = _transformStruct;
    const auto &o = other._transformStruct;
    t.rMultTerm *= o.rMultTerm;
    t.gMultTerm *= o.gMultTerm;
    t.bMultTerm *= o.bMultTerm;
    t.aMultTerm *= o.aMultTerm;
    // Add terms are summed without being scaled by either multiplier: add 100 combined with mult
    // 0.5 stays add 100. The sums must fit in int32_t.
    t.rAddTerm += o.rAddTerm;
    t.gAddTerm += o.gAddTerm;
    t.bAddTerm += o.bAddTerm;
    t.aAddTerm += o.aAddTerm;
}

bool SWFColorTransform::isEqualToColorTransform(const SWFColorTransform &other) const {
    const auto &t = _transformStruct;
    const auto &o = other._transformStruct;
    return t.rMultTerm == o.rMultTerm && t.gMultTerm == o.gMultTerm && t.bMultTerm == o.bMultTerm &&
           t.aMultTerm == o.aMultTerm && t.rAddTerm == o.rAddTerm && t.gAddTerm == o.gAddTerm &&
           t.bAddTerm == o.bAddTerm && t.aAddTerm == o.aAddTerm;
}

bool SWFColorTransform::isIdentity() const {
    const auto &t = _transformStruct;
    return t.rMultTerm == 1 && t.gMultTerm == 1 && t.bMultTerm == 1 && t.aMultTerm == 1 && t.rAddTerm == 0 &&
           t.gAddTerm == 0 && t.bAddTerm == 0 && t.aAddTerm == 0;
}

std::ostream &operator<<(std::ostream &os, const SWFColorTransform &ct) {
    const auto &t = ct.colorTransformStruct();
    return os << "cxform{mult " << t.rMultTerm << ", " << t.gMultTerm << ", " << t.bMultTerm << ", " << t.aMultTerm
              << "; add " << t.rAddTerm << ", " << t.gAddTerm << ", " << t.bAddTerm << ", " << t.aAddTerm << "}";
}
