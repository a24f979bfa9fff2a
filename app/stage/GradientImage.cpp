/*
 * Computes gradient and tinted bitmaps pixel by pixel. linear and radial build a Ramp from the
 * stops, then turn each pixel into a position along it: the x coordinate for a linear picture, the
 * distance from the centre for a radial one. The Ramp decides whether the picture needs alpha and
 * writes the samples, so the bitmap must be made with its sample count. tinted works on an
 * existing bitmap instead and passes its samples through a colour transform.
 */
#include "app/stage/GradientImage.h"

#include <algorithm>
#include <cmath>

namespace GradientImage {

namespace {

// The stops up to the first at ratio 255, with the segment positions and slopes of one builder.
struct Ramp {
    std::vector<Stop> stops;
    // pos and inv hold one entry per pair of neighbouring stops, so they are one shorter than
    // stops and empty for a single stop.
    std::vector<double> pos;
    std::vector<double> inv;
    bool alpha = false;

    Ramp(const std::vector<Stop> &all, bool linear, double length, double offset) {
        for (const auto &s : all) {
            stops.push_back(s);
            if (s.color.alpha != 1)
                alpha = true;
            // Stops after the first at 255 are dropped, and their alpha does not count.
            if (s.ratio == 255)
                break;
        }
        double radius = length * 0.5;
        for (size_t j = 0; j + 1 < stops.size(); ++j) {
            int r0 = stops[j].ratio, r1 = stops[j + 1].ratio;
            if (linear) {
                pos.push_back(std::floor(length) * r0 / 256 + offset);
                // Scaled so that the weight runs from 0 to 256 over the segment. With length 256
                // and ratios 0 and 128, inv is 2, and 64 pixels in the weight is 128, halfway.
                // Equal ratios divide by zero and give an infinite slope, which colorAt clamps to
                // the second stop.
                inv.push_back(65536 / ((r1 - r0) * length));
            } else {
                // No offset here: radial positions are distances from the centre, not picture
                // coordinates.
                pos.push_back(std::round(r0 * radius / 256));
                inv.push_back(65536 / ((r1 - r0) * radius));
            }
        }
    }

    static uint8_t sample(double v) { return static_cast<uint8_t>(v > 0 ? std::min(v, 255.0) : 0); }

    // The weights add up to 255, which turns components of 0 to 1 into samples of 0 to 255. With
    // alpha the colour is premultiplied: red 1 at alpha 0.5 gives a = 127 and a red sample of 127.
    // Without alpha px has three samples, so px[3] must not be written.
    void store(uint8_t *px, const float *c0, const float *c1, double w0, double w1) const {
        double a = 255;
        if (alpha)
            a = std::trunc(std::clamp(w0 * c0[3] + w1 * c1[3], 0.0, 255.0));
        for (int i = 0; i < 3; ++i) {
            double v = std::trunc(std::clamp(w0 * c0[i] + w1 * c1[i], 0.0, 255.0));
            px[i] = sample(alpha ? std::trunc(v * a / 255) : v);
        }
        if (alpha)
            px[3] = sample(a);
    }

    static void channels(const Color &c, float *out) {
        out[0] = c.red;
        out[1] = c.green;
        out[2] = c.blue;
        out[3] = c.alpha;
    }

    void colorOfStop(size_t i, uint8_t *px) const {
        float c[4];
        channels(stops[i].color, c);
        store(px, c, c, 255, 0);
    }

    void colorAt(double x, uint8_t *px) const {
        size_t j = pos.size();
        // Searches from the end for the last segment that starts before x. At or before the first
        // start, or with a single stop, the first colour is used.
        while (j > 0 && !(pos[j - 1] < x))
            --j;
        if (j == 0) {
            colorOfStop(0, px);
            return;
        }
        --j;
        // Unordered ratios give negative or undefined slopes; the weights stay within the two stops.
        double t = (x - pos[j]) * inv[j];
        // Past the segment's end the weight stays 255, which pads the last stop's colour outwards.
        t = std::isnan(t) ? 255 : std::clamp(t, 0.0, 255.0);
        float c0[4], c1[4];
        channels(stops[j].color, c0);
        channels(stops[j + 1].color, c1);
        store(px, c0, c1, 255 - t, t);
    }

    [[nodiscard]] int samples() const { return alpha ? 4 : 3; }
};

} // namespace

std::optional<BitmapImageRep> linear(double gradientLength, double imageWidth, const std::vector<Stop> &stops) {
    // Written as !(>= 1) so that NaN is refused too. A width up to one above kMaxSide is accepted
    // and cut to kMaxSide below.
    if (stops.empty() || !(imageWidth >= 1) || imageWidth > kMaxSide + 1.0)
        return std::nullopt;
    double length = gradientLength >= 1 ? std::floor(std::min(gradientLength, 1e12)) : 1;
    int width = std::min(static_cast<int>(imageWidth), kMaxSide);
    // Negative when the gradient is longer than the picture: width 100 and length 300 give -100,
    // so only the middle third is drawn.
    double off = (width - length) * 0.5;
    Ramp ramp(stops, true, length, off);
    auto image = BitmapImageRep::bitmapWithSize(width, 1, ramp.samples(), ramp.alpha);
    if (!image)
        return std::nullopt;
    // One pixel high, but given a square size.
    image->setSize({float(width), float(width)});
    for (int x = 0; x < width; ++x) {
        uint8_t *px = image->mutablePixelAt(x, 0);
        if (x > off + length)
            ramp.colorOfStop(ramp.stops.size() - 1, px);
        else if (x < off)
            ramp.colorOfStop(0, px);
        else
            ramp.colorAt(x, px);
    }
    return image;
}

std::optional<BitmapImageRep> radial(double gradientSize, int side, const std::vector<Stop> &stops) {
    if (stops.empty() || side < 1 || side > kMaxRadialSide)
        return std::nullopt;
    double size = gradientSize >= 1 ? std::floor(std::min(gradientSize, 1e12)) : 1;
    double radius = size * 0.5;
    double off = (side - size) * 0.5;
    Ramp ramp(stops, false, size, off);
    auto image = BitmapImageRep::bitmapWithSize(side, side, ramp.samples(), ramp.alpha);
    if (!image)
        return std::nullopt;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            uint8_t *px = image->mutablePixelAt(x, y);
            // Outside the gradient's bounding square the last colour applies without a distance.
            // Corners inside the square go through colorAt.
            if (x > off + size || x < off) {
                ramp.colorOfStop(ramp.stops.size() - 1, px);
                continue;
            }
            double dx = radius - (x - off), dy = radius - (y - off);
            ramp.colorAt(std::sqrt(dx * dx + dy * dy), px);
        }
    }
    return image;
}

std::optional<BitmapImageRep> tinted(const BitmapImageRep &source, const StageColorTransform &t) {
    int n = source.samplesPerPixel();
    // An opaque source needs alpha only when the transform changes alpha.
    bool alpha = n == 4 || t.mult[3] != 1 || t.add[3] != 0;
    auto image = BitmapImageRep::bitmapWithSize(source.pixelsWide(), source.pixelsHigh(), alpha ? 4 : 3, alpha);
    if (!image)
        return std::nullopt;
    image->setSize(source.size());
    for (int y = 0; y < source.pixelsHigh(); ++y) {
        for (int x = 0; x < source.pixelsWide(); ++x) {
            const uint8_t *s = source.pixelAt(x, y);
            int a0 = n == 4 ? s[3] : 255;
            int c[3];
            for (int i = 0; i < 3; ++i) {
                // The transform applies to the colour, not to the colour already scaled by its alpha.
                int v = s[i];
                // Divides the alpha back out: a sample of 64 at alpha 128 becomes 127. The min
                // catches samples larger than their alpha; at alpha 0 there is no colour to
                // recover.
                if (source.isPremultiplied() && a0 > 0 && a0 < 255)
                    v = std::min(255, v * 255 / a0);
                c[i] = t.transformSample(i, v);
            }
            uint8_t *d = image->mutablePixelAt(x, y);
            if (alpha) {
                int a = t.transformSample(3, a0);
                // Scales the transformed colour by the new alpha, so the result is premultiplied
                // even when the source was not.
                for (int i = 0; i < 3; ++i)
                    d[i] = static_cast<uint8_t>(c[i] * a / 255);
                d[3] = static_cast<uint8_t>(a);
            } else {
                for (int i = 0; i < 3; ++i)
                    d[i] = static_cast<uint8_t>(c[i]);
            }
        }
    }
    return image;
}

} // namespace GradientImage
