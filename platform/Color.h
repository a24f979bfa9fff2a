/*
 * Carries a colour as four floats, stored as given without clamping, compared exactly field by
 * field and printed in rgba form; the default is opaque black.
 */
#pragma once

#include <ostream>

// A device RGB colour with float components from 0 to 1.
struct Color {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 1;

    static Color colorWithDeviceRed(float r, float g, float b, float a) { return {r, g, b, a}; }

    friend bool operator==(const Color &, const Color &) = default;
};

inline std::ostream &operator<<(std::ostream &os, const Color &c) {
    return os << "rgba(" << c.red << ", " << c.green << ", " << c.blue << ", " << c.alpha << ")";
}
