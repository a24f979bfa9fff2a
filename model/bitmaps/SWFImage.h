#pragma once

#include "model/SWFSymbol.h"
#include "platform/BitmapImageRep.h"
#include "platform/Color.h"

#include <optional>
#include <vector>

// One class for the five bitmap tags, decoded when read or, where decoding cannot fail the read, on the first
// request for the bitmap: DefineBits (6, JPEG sharing the movie's tables),
// DefineBitsJPEG2 (21), DefineBitsJPEG3 (35, with a zlib alpha plane), DefineBitsLossless (20) and
// DefineBitsLossless2 (36, with alpha). Written back as the raw body.
class SWFImage : public CopyableTag<SWFImage, SWFSymbol> {
public:
    using CopyableTag::CopyableTag;
    SWFImage(int type, int version, SWFData &data);

    void parseDefineBits(SWFData &data);
    void parseDefineBitsJPEG2(SWFData &data);
    void parseDefineBitsJPEG3(SWFData &data);
    void parseDefineBitsLossless(SWFData &data);
    // The JPEG stream without the end-of-image, start-of-image pairs that split tables from image.
    static Bytes parseJPEGData(SWFData &data);

    // Joins the movie's shared tables (none when the movie has no JPEGTables tag) with a DefineBits image.
    void initBitmapImageRepWithEncodingTable(const std::optional<Bytes> &encodingTable);
    void initBitmapImageRepWithData(ByteView data, const std::optional<Bytes> &alphaData);
    // Premultiplies the decoded colours by the plane's alpha; raises when the plane is short.
    void setAlphaData(ByteView alphaData);
    // Decodes the lossless pixel data after the colour table.
    void initBitmapImageRepWithData(ByteView pixelData);

    [[nodiscard]] int bitmapFormat() const { return _bitmapFormat; }
    [[nodiscard]] bool hasAlpha() const { return _hasAlpha; }
    [[nodiscard]] const std::optional<BitmapImageRep> &bitmapImageRep() const;
    [[nodiscard]] const std::optional<std::vector<Color>> &colorTable() const { return _colorTable; }
    [[nodiscard]] const std::optional<Bytes> &imageData() const { return _imageData; }
    // The decoded bitmap's size, 0 without a bitmap.
    [[nodiscard]] int bitmapWidth() const { return bitmapImageRep() ? _bitmapImageRep->pixelsWide() : 0; }
    [[nodiscard]] int bitmapHeight() const { return bitmapImageRep() ? _bitmapImageRep->pixelsHigh() : 0; }
    [[nodiscard]] std::string icon() const override { return "bitmap.tif"; }

private:
    // What the image data still holds undecoded.
    enum class Pending { None, Encoded, Lossless };
    // The lossless pixels as a bitmap; raises on a colour index beyond the table.
    [[nodiscard]] std::optional<BitmapImageRep> losslessBitmap(ByteView pixelData) const;
    // Whether decoding the lossless pixels would raise, found without making the bitmap.
    [[nodiscard]] bool losslessIndicesFit(ByteView pixelData) const;
    void decodeNow();

    int _bitmapFormat = 0;
    int _bitmapWidth = 0;
    int _bitmapHeight = 0;
    int _colorTableSize = 0;
    bool _hasAlpha = false;
    mutable Pending _pending = Pending::None;
    mutable std::optional<BitmapImageRep> _bitmapImageRep;
    std::optional<std::vector<Color>> _colorTable;
    std::optional<Bytes> _imageData;
};
