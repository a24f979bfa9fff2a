/*
 * Carries the eight terms of a colour transform as a plain struct, wrapped in a class that
 * applies, combines and compares them. The struct is what readers fill and writers take apart; the
 * class stores it as given, with no range check.
 */
#pragma once

#include "platform/Color.h"

#include <cstdint>
#include <ostream>

// The defaults change nothing, so a reader fills in only the terms that are present and leaves the
// others alone.
struct SWFColorTransformStruct {
    float rMultTerm = 1;
    float gMultTerm = 1;
    float bMultTerm = 1;
    float aMultTerm = 1;
    int32_t rAddTerm = 0;
    int32_t gAddTerm = 0;
    int32_t bAddTerm = 0;
    int32_t aAddTerm = 0;
};

// One SWF colour transform: four multipliers (1.0 = unchanged) and four add terms in units of 1/255.
class SWFColorTransform {
public:
    SWFColorTransform() = default;
    explicit SWFColorTransform(const SWFColorTransformStruct &s) : _transformStruct(s) {}

    // Refers to the stored struct, so it must not outlive this object and shows later changes to
    // it.
    [[nodiscard]] const SWFColorTransformStruct &colorTransformStruct() const { return _transformStruct; }
    void setColorTransformStruct(const SWFColorTransformStruct &s) { _transformStruct = s; }

    [[nodiscard]] float rMult() const { return _transformStruct.rMultTerm; }
    [[nodiscard]] float gMult() const { return _transformStruct.gMultTerm; }
    [[nodiscard]] float bMult() const { return _transformStruct.bMultTerm; }
    [[nodiscard]] float aMult() const { return _transformStruct.aMultTerm; }
    [[nodiscard]] int32_t rAdd() const { return _transformStruct.rAddTerm; }
    [[nodiscard]] int32_t gAdd() const { return _transformStruct.gAddTerm; }
    [[nodiscard]] int32_t bAdd() const { return _transformStruct.bAddTerm; }
    [[nodiscard]] int32_t aAdd() const { return _transformStruct.aAddTerm; }

    // Results are clamped to 0..1 after all terms are applied; the transform itself is not
    // changed.
    [[nodiscard]] Color transformColor(const Color &color) const;
    // Multipliers multiply and add terms add; the result does not depend on the order.
    void appendColorTransform(const SWFColorTransform &other);
    [[nodiscard]] bool isEqualToColorTransform(const SWFColorTransform &other) const;
    // True only for multipliers of exactly 1 and adds of 0; a multiplier of 0.9999 already fails.
    [[nodiscard]] bool isIdentity() const;

private:
    SWFColorTransformStruct _transformStruct;
};

std::ostream &operator<<(std::ostream &os, const SWFColorTransform &t);
