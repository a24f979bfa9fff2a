/*
 * Composes, inverts and applies 2D affine transforms held as six floats. Appending and prepending
 * use the same product and differ only in the order of its arguments. Translating, scaling and
 * rotating each build a small matrix and prepend it.
 */
#include "platform/AffineTransform.h"

#include <cmath>
#include <numbers>

namespace {

// a then b.
AffineTransformStruct compose(const AffineTransformStruct &a, const AffineTransformStruct &b) {
    AffineTransformStruct r;
    r.m11 = a.m11 * b.m11 + a.m12 * b.m21;
    r.m12 = a.m11 * b.m12 + a.m12 * b.m22;
    r.m21 = a.m21 * b.m11 + a.m22 * b.m21;
    r.m22 = a.m21 * b.m12 + a.m22 * b.m22;
    // The translation of a passes through the linear part of b: a shift of 10 followed by a scale
    // of 2 gives tX = 20.
    r.tX = a.tX * b.m11 + a.tY * b.m21 + b.tX;
    r.tY = a.tX * b.m12 + a.tY * b.m22 + b.tY;
    return r;
}

} // namespace

void AffineTransform::appendTransform(const AffineTransform &other) {
    _s = compose(_s, other._s);
}

void AffineTransform::prependTransform(const AffineTransform &other) {
    _s = compose(other._s, _s);
}

// The shift is measured in the units before the current transform: on a scale of 2, moving by 10
// shifts the result by 20.
void AffineTransform::translateBy(float dx, float dy) {
    prependTransform(AffineTransform(1, 0, 0, 1, dx, dy));
}

void AffineTransform::scaleBy(float sx, float sy) {
    prependTransform(AffineTransform(sx, 0, 0, sy, 0, 0));
}

void AffineTransform::rotateByDegrees(float degrees) {
    double r = degrees * std::numbers::pi / 180.0;
    float c = static_cast<float>(std::cos(r));
    float s = static_cast<float>(std::sin(r));
    // With this sign order, 90 degrees takes (1, 0) to about (0, 1).
    prependTransform(AffineTransform(c, s, -s, c, 0, 0));
}

std::optional<AffineTransform> AffineTransform::inverted() const {
    float det = getDeterminant();
    // A zero determinant means the plane is flattened and cannot be restored.
    if (det == 0 || !std::isfinite(det))
        return std::nullopt;
    AffineTransformStruct r;
    r.m11 = _s.m22 / det;
    r.m12 = -_s.m12 / det;
    r.m21 = -_s.m21 / det;
    r.m22 = _s.m11 / det;
    // The translation needs the inverted linear part, so it comes last: a scale of 2 with tX = 10
    // inverts to a scale of 0.5 with tX = -5.
    r.tX = -(_s.tX * r.m11 + _s.tY * r.m21);
    r.tY = -(_s.tX * r.m12 + _s.tY * r.m22);
    return AffineTransform(r);
}

// A transform without an inverse stays unchanged; call inverted() to detect that case.
void AffineTransform::invert() {
    if (auto inv = inverted())
        *this = *inv;
}

Point AffineTransform::transformPoint(Point p) const {
    return {_s.m11 * p.x + _s.m21 * p.y + _s.tX, _s.m12 * p.x + _s.m22 * p.y + _s.tY};
}

// Translation is left out, and a mirroring transform can give negative sizes.
Size AffineTransform::transformSize(Size s) const {
    return {_s.m11 * s.width + _s.m21 * s.height, _s.m12 * s.width + _s.m22 * s.height};
}

bool AffineTransform::isEqualToTransform(const AffineTransform &o) const {
    return _s.m11 == o._s.m11 && _s.m12 == o._s.m12 && _s.m21 == o._s.m21 && _s.m22 == o._s.m22 && _s.tX == o._s.tX &&
           _s.tY == o._s.tY;
}

bool AffineTransform::isIdentity() const {
    return _s.m11 == 1 && _s.m12 == 0 && _s.m21 == 0 && _s.m22 == 1 && _s.tX == 0 && _s.tY == 0;
}

// Looks at the linear part alone, so a pure translation returns false.
bool AffineTransform::isTransformation() const {
    return !(_s.m11 == 1 && _s.m12 == 0 && _s.m21 == 0 && _s.m22 == 1);
}

float AffineTransform::getDeterminant() const {
    float a = _s.m11 * _s.m22;
    float b = _s.m21 * _s.m12;
    return a - b;
}

std::ostream &operator<<(std::ostream &os, const AffineTransform &t) {
    const auto &s = t.transformStruct();
    return os << "[" << s.m11 << ", " << s.m12 << ", " << s.m21 << ", " << s.m22 << ", " << s.tX << ", " << s.tY << "]";
}
