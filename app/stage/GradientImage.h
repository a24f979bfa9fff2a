#pragma once

#include "app/stage/StageColorTransform.h"
#include "platform/BitmapImageRep.h"
#include "platform/Color.h"

#include <optional>
#include <vector>

// The pictures that gradient and recoloured bitmap fills paint, built without a toolkit. Gradients pad: before
// the first stop the first colour, after the last the last; colours with alpha give premultiplied RGBA.
namespace GradientImage {

// The largest side of a gradient picture; callers coarsen the picture's scale to stay within it. A radial
// picture is square and built at every redraw, so its side stays smaller.
constexpr int kMaxSide = 8192;
constexpr int kMaxRadialSide = 2048;

struct Stop {
    Color color;
    int ratio = 0;
};

// One row of `imageWidth` pixels (stretched by the caller over a square of that side) along which a gradient of
// `gradientLength` pixels runs, centred. None when the width is below 1 or above kMaxSide, or without stops.
std::optional<BitmapImageRep> linear(double gradientLength, double imageWidth, const std::vector<Stop> &stops);
// A `side` × `side` picture of a radial gradient of diameter `gradientSize` centred in it. None when the side
// is below 1 or above kMaxRadialSide, or without stops.
std::optional<BitmapImageRep> radial(double gradientSize, int side, const std::vector<Stop> &stops);
// The bitmap with every pixel recoloured; premultiplied RGBA when the source or the transform has alpha.
std::optional<BitmapImageRep> tinted(const BitmapImageRep &source, const StageColorTransform &transform);

} // namespace GradientImage
