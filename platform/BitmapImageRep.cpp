/*
 * Creates zero-filled bitmaps through a factory that checks the pixel count and sample count
 * before the private constructor allocates.
 */
#include "platform/BitmapImageRep.h"

BitmapImageRep::BitmapImageRep(int pixelsWide, int pixelsHigh, int samplesPerPixel, bool premultiplied)
    : _pixelsWide(pixelsWide), _pixelsHigh(pixelsHigh), _samplesPerPixel(samplesPerPixel),
      _premultiplied(premultiplied), _size{static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh)},
      _bitmapData(static_cast<size_t>(pixelsWide) * pixelsHigh * samplesPerPixel, 0) {}

std::optional<BitmapImageRep> BitmapImageRep::bitmapWithSize(int pixelsWide, int pixelsHigh, int samplesPerPixel,
                                                             bool premultiplied) {
    // The check has to come before construction, where the byte count is a product in size_t: a
    // negative width would turn into a huge allocation.
    if (!isAllowedSize(pixelsWide, pixelsHigh))
        return std::nullopt;
    if (samplesPerPixel != 3 && samplesPerPixel != 4)
        return std::nullopt;
    return BitmapImageRep(pixelsWide, pixelsHigh, samplesPerPixel, premultiplied);
}
