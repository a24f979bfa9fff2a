#pragma once

#include "platform/Bytes.h"
#include "platform/Geometry.h"

#include <cstdint>
#include <optional>
#include <ostream>

// A bitmap of 8-bit samples, RGB or RGBA, not planar, rows from the top without padding. With alpha the colour
// samples may be premultiplied by it; the flag says which. The samples start zeroed.
class BitmapImageRep {
public:
    // The most pixels a bitmap is made with (16384 by 16384); larger requests come from damaged files. Long thin
    // images within that area are real content.
    static constexpr int64_t kMaxPixels = int64_t(16384) * 16384;
    [[nodiscard]] static bool isAllowedSize(int64_t pixelsWide, int64_t pixelsHigh) {
        return pixelsWide > 0 && pixelsHigh > 0 && pixelsWide <= kMaxPixels / pixelsHigh;
    }

    // No bitmap when the size is not allowed or the samples are not 3 or 4.
    static std::optional<BitmapImageRep> bitmapWithSize(int pixelsWide, int pixelsHigh, int samplesPerPixel,
                                                        bool premultiplied);

    [[nodiscard]] int pixelsWide() const { return _pixelsWide; }
    [[nodiscard]] int pixelsHigh() const { return _pixelsHigh; }
    [[nodiscard]] int samplesPerPixel() const { return _samplesPerPixel; }
    [[nodiscard]] int bitsPerSample() const { return 8; }
    [[nodiscard]] int bitsPerPixel() const { return 8 * _samplesPerPixel; }
    [[nodiscard]] int bytesPerRow() const { return _pixelsWide * _samplesPerPixel; }
    [[nodiscard]] bool hasAlpha() const { return _samplesPerPixel == 4; }
    [[nodiscard]] bool isPremultiplied() const { return _premultiplied; }
    // The display size in points; one point per pixel unless set.
    [[nodiscard]] Size size() const { return _size; }
    void setSize(Size size) { _size = size; }

    [[nodiscard]] const Bytes &bitmapData() const { return _bitmapData; }
    [[nodiscard]] uint8_t *mutableBitmapData() { return _bitmapData.data(); }
    [[nodiscard]] const uint8_t *pixelAt(int x, int y) const {
        return _bitmapData.data() + (static_cast<size_t>(y) * _pixelsWide + x) * _samplesPerPixel;
    }
    [[nodiscard]] uint8_t *mutablePixelAt(int x, int y) {
        return _bitmapData.data() + (static_cast<size_t>(y) * _pixelsWide + x) * _samplesPerPixel;
    }

private:
    BitmapImageRep(int pixelsWide, int pixelsHigh, int samplesPerPixel, bool premultiplied);

    int _pixelsWide;
    int _pixelsHigh;
    int _samplesPerPixel;
    bool _premultiplied;
    Size _size;
    Bytes _bitmapData;
};

inline std::ostream &operator<<(std::ostream &os, const BitmapImageRep &rep) {
    return os << "BitmapImageRep(" << rep.pixelsWide() << "x" << rep.pixelsHigh() << ", " << rep.samplesPerPixel()
              << " samples" << (rep.isPremultiplied() ? ", premultiplied" : "") << ")";
}
