#pragma once

#include "platform/Geometry.h"

#include <optional>
#include <ostream>

// The six components of an affine transform, in the SWF matrix record's order of meaning:
// a point (x, y) maps to (m11 x + m21 y + tX, m12 x + m22 y + tY).
struct AffineTransformStruct {
    float m11 = 1; // ScaleX
    float m12 = 0; // RotateSkew0
    float m21 = 0; // RotateSkew1
    float m22 = 1; // ScaleY
    float tX = 0;  // TranslateX
    float tY = 0;  // TranslateY
};

// An affine transform with float members. appendTransform applies the argument after the receiver,
// prependTransform before it; translateBy, scaleBy and rotateByDegrees act before the receiver.
class AffineTransform {
public:
    AffineTransform() = default;
    explicit AffineTransform(const AffineTransformStruct &s) : _s(s) {}
    AffineTransform(float m11, float m12, float m21, float m22, float tX, float tY) : _s{m11, m12, m21, m22, tX, tY} {}

    [[nodiscard]] const AffineTransformStruct &transformStruct() const { return _s; }
    void setTransformStruct(const AffineTransformStruct &s) { _s = s; }

    void appendTransform(const AffineTransform &other);
    void prependTransform(const AffineTransform &other);
    void translateBy(float dx, float dy);
    void scaleBy(float sx, float sy);
    void scaleBy(float s) { scaleBy(s, s); }
    void rotateByDegrees(float degrees);
    void invert();
    [[nodiscard]] std::optional<AffineTransform> inverted() const;

    [[nodiscard]] Point transformPoint(Point p) const;
    [[nodiscard]] Size transformSize(Size s) const;

    // Exact comparisons of the single-precision components, without tolerance.
    [[nodiscard]] bool isEqualToTransform(const AffineTransform &other) const;
    [[nodiscard]] bool isIdentity() const;
    [[nodiscard]] bool isTransformation() const;
    [[nodiscard]] float getDeterminant() const;

private:
    AffineTransformStruct _s;
};

std::ostream &operator<<(std::ostream &os, const AffineTransform &t);
