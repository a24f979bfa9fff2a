/*
 * Reads the bitmap tags in two steps: the constructor parses by tag code and keeps cleaned or
 * inflated bytes, and the first call of bitmapImageRep decodes them as _pending tells. Two kinds
 * depart from this. A DefineBits image waits until initBitmapImageRepWithEncodingTable brings the
 * shared table, and a JPEG with a separate alpha plane is decoded at once so that the plane can be
 * merged. For lossless images, _hasAlpha and the colour table must be set before the pixels are
 * built, since the layout and the colours depend on them.
 */
#include "model/bitmaps/SWFImage.h"

#include "model/TagCode.h"
#include "model/bitmaps/ImageDecoding.h"
#include "model/io/DataExtensions.h"
#include "platform/PlatformException.h"

#include <cstring>
#include <utility>

namespace {

// Inflated data may run a little past what the header needs; more than this is a damaged or hostile stream.
size_t inflateLimit(size_t expected) {
    return 2 * expected + (size_t(1) << 20);
}

// Bytes per data row of a lossless format, rows padded to 32 bits; 0 for formats without a pixel layout.
size_t losslessRowLength(int format, int width) {
    // At width 5, format 3 takes 5 bytes padded to 8, format 4 takes 10 padded to 12, and format 5
    // takes 20, which needs no padding.
    size_t w = static_cast<size_t>(width);
    switch (format) {
    case 3:
        return (w + 3) & ~size_t(3);
    case 4:
        return (2 * w + 3) & ~size_t(3);
    case 5:
        return 4 * w;
    default:
        return 0;
    }
}

// A 5-bit channel to 8 bits: round(v * 255 / 31); no value of v falls on a half.
uint8_t expandFiveBits(unsigned v) {
    // For v = 16 this is (4080 + 15) / 31 = 132, and 31 gives exactly 255.
    return static_cast<uint8_t>((v * 255 + 15) / 31);
}

// Truncates, so 0.5 gives 127. The component must lie between 0 and 1, as converting a float
// outside the byte range is undefined.
uint8_t colorByte(float component) {
    return static_cast<uint8_t>(component * 255.0f);
}

// An end-of-image marker directly followed by a start-of-image marker.
bool isImageBreak(ByteView in, size_t i) {
    return i + 3 < in.size() && in[i] == 0xFF && in[i + 1] == 0xD9 && in[i + 2] == 0xFF && in[i + 3] == 0xD8;
}

// Markers that stand alone, without a length: start and end of image, restarts, TEM.
bool isStandaloneMarker(uint8_t m) {
    return m == 0xD8 || m == 0xD9 || m == 0x01 || (m >= 0xD0 && m <= 0xD7);
}

} // namespace

SWFImage::SWFImage(int type, int version, SWFData &data) : CopyableTag(type, version, data) {
    switch (type) {
    case TagCode::DefineBits:
        _bitmapFormat = 1;
        parseDefineBits(data);
        break;
    case TagCode::DefineBitsJPEG2:
        _bitmapFormat = 1;
        parseDefineBitsJPEG2(data);
        break;
    case TagCode::DefineBitsJPEG3:
        _bitmapFormat = 1;
        _hasAlpha = true;
        parseDefineBitsJPEG3(data);
        break;
    case TagCode::DefineBitsLossless:
        parseDefineBitsLossless(data);
        break;
    case TagCode::DefineBitsLossless2:
        // Set before the parse, which reads colour table entries with or without alpha by this
        // flag.
        _hasAlpha = true;
        parseDefineBitsLossless(data);
        break;
    default:
        break;
    }
}

// Only the ID is read here: the image data cannot be decoded until the shared encoding table is
// known.
void SWFImage::parseDefineBits(SWFData &data) {
    data.setPosition(0);
    _ID = data.readUI16();
}

void SWFImage::parseDefineBitsJPEG2(SWFData &data) {
    data.setPosition(0);
    _ID = data.readUI16();
    SWFData jpeg = data.read(data.remaining());
    // PNG and GIF data is kept byte for byte, because the JPEG marker walk could drop bytes that
    // merely look like markers.
    _imageData = isPNGData(jpeg.view()) || isGIFData(jpeg.view()) ? jpeg.copyBytes() : parseJPEGData(jpeg);
    _bitmapImageRep.reset();
    _pending = Pending::Encoded;
}

void SWFImage::parseDefineBitsJPEG3(SWFData &data) {
    data.setPosition(0);
    _ID = data.readUI16();
    // The length of the JPEG data comes first and so marks where the alpha plane begins.
    uint32_t jpegLength = data.readUI32();
    SWFData jpeg = data.read(jpegLength);
    SWFData alpha = data.read(data.remaining());
    // PNG and GIF data carry their own transparency; the format defines no alpha plane for them.
    if (isPNGData(jpeg.view()) || isGIFData(jpeg.view())) {
        _imageData = jpeg.copyBytes();
        _bitmapImageRep.reset();
        _pending = Pending::Encoded;
        return;
    }
    _imageData = parseJPEGData(jpeg);
    // Decoded now rather than on demand, because the pixel count bounds how far the alpha plane
    // may inflate.
    _bitmapImageRep = decodeImageData(*_imageData);
    size_t pixels = static_cast<size_t>(bitmapWidth()) * bitmapHeight();
    // No bytes at all are no zlib stream: the colour bitmap stays, as with any plane that does not inflate.
    std::optional<Bytes> alphaData =
        alpha.length() > 0 ? inflate(alpha.view(), inflateLimit(pixels)) : std::optional<Bytes>();
    if (alphaData)
        setAlphaData(*alphaData);
}

Bytes SWFImage::parseJPEGData(SWFData &data) {
    if (data.length() < 4)
        data.read(4); // raises: no JPEG stream is this short
    const ByteView in = data.view();
    data.setPosition(data.length());
    // Walks the marker structure so that the pair is dropped wherever it stands between markers, and never
    // inside a segment's payload.
    Bytes out;
    out.reserve(in.size());
    size_t i = 0;
    while (i < in.size()) {
        if (isImageBreak(in, i)) {
            i += 4;
            continue;
        }
        // Bytes outside a marker are copied singly. This covers a fill byte, where FF is followed
        // by another FF, so the walk moves on by one and finds the marker behind it.
        if (in[i] != 0xFF || i + 1 >= in.size() || in[i + 1] == 0xFF || in[i + 1] == 0x00) {
            out.push_back(in[i++]);
            continue;
        }
        uint8_t marker = in[i + 1];
        // A marker too close to the end to have a length field is copied as a bare pair too.
        if (isStandaloneMarker(marker) || i + 3 >= in.size()) {
            out.insert(out.end(), in.begin() + i, in.begin() + i + 2);
            i += 2;
            continue;
        }
        // The length counts its own two bytes but not the marker: FF E0 00 10 spans 2 + 16 = 18
        // bytes. A length that runs past the data is cut to its end.
        size_t end = std::min(in.size(), i + 2 + ((size_t(in[i + 2]) << 8) | in[i + 3]));
        out.insert(out.end(), in.begin() + i, in.begin() + end);
        i = end;
        if (marker != 0xDA)
            continue;
        // Entropy-coded data after start-of-scan: runs until a marker other than a stuffed zero or a restart,
        // and is copied in one piece.
        size_t run = i;
        while (run < in.size()) {
            const void *mark = std::memchr(in.data() + run, 0xFF, in.size() - run);
            if (!mark) {
                run = in.size();
                break;
            }
            run = static_cast<size_t>(static_cast<const uint8_t *>(mark) - in.data());
            // A lone FF as the last byte has nothing after it to test, so it belongs to the run.
            if (run + 1 >= in.size()) {
                run = in.size();
                break;
            }
            const uint8_t next = in[run + 1];
            if (next != 0x00 && !(next >= 0xD0 && next <= 0xD7))
                break;
            run += 2;
        }
        out.insert(out.end(), in.begin() + i, in.begin() + run);
        // The walk resumes at the marker that ended the run, so further scans and an image break
        // after a scan are handled by the same loop.
        i = run;
    }
    return out;
}

void SWFImage::initBitmapImageRepWithEncodingTable(const std::optional<Bytes> &encodingTable) {
    if (!_data)
        return;
    ByteView body = _data->view();
    Bytes stream;
    // The table starts with a start-of-image marker and lacks the end marker, so the body is
    // joined on after its 2-byte ID and its own start marker, which makes one stream. Without a
    // table only the ID is skipped.
    if (encodingTable && !encodingTable->empty()) {
        stream = *encodingTable;
        if (body.size() > 4)
            stream.insert(stream.end(), body.begin() + 4, body.end());
    } else if (body.size() > 2) {
        stream.assign(body.begin() + 2, body.end());
    }
    initBitmapImageRepWithData(stream, std::nullopt);
}

const std::optional<BitmapImageRep> &SWFImage::bitmapImageRep() const {
    if (_pending != Pending::None) {
        // The read checked what could fail, so this decode cannot.
        const Pending pending = std::exchange(_pending, Pending::None);
        if (pending == Pending::Encoded)
            _bitmapImageRep = decodeImageData(*_imageData);
        else
            _bitmapImageRep = losslessBitmap(*_imageData);
    }
    return _bitmapImageRep;
}

void SWFImage::decodeNow() {
    (void)bitmapImageRep();
}

void SWFImage::initBitmapImageRepWithData(ByteView data, const std::optional<Bytes> &alphaData) {
    // Cancels a delayed decode, which would otherwise replace this bitmap on the next access.
    _pending = Pending::None;
    _bitmapImageRep = decodeImageData(data);
    if (alphaData)
        setAlphaData(*alphaData);
}

void SWFImage::setAlphaData(ByteView alphaData) {
    // A pending decode has to happen first: there must be colour to merge with, and a later one
    // would overwrite the merged bitmap.
    decodeNow();
    _hasAlpha = true;
    if (!_bitmapImageRep)
        return;
    int w = _bitmapImageRep->pixelsWide();
    int h = _bitmapImageRep->pixelsHigh();
    // A plane with extra bytes is accepted and the excess ignored; only a short one raises, before
    // the bitmap is changed.
    if (alphaData.size() < static_cast<size_t>(w) * h)
        throw RangeException("alpha plane shorter than the image");
    auto merged = BitmapImageRep::bitmapWithSize(w, h, 4, true);
    if (!merged)
        return;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t *in = _bitmapImageRep->pixelAt(x, y);
            uint8_t *out = merged->mutablePixelAt(x, y);
            uint8_t a = alphaData[static_cast<size_t>(y) * w + x];
            // Premultiplies by truncation, unlike the rounding in the PNG decoder: colour 100 with
            // alpha 127 gives 49.8 and is stored as 49. Full alpha copies the colour unchanged.
            for (int c = 0; c < 3; ++c)
                out[c] = a == 255 ? in[c] : static_cast<uint8_t>(in[c] * (a / 255.0f));
            out[3] = a;
        }
    }
    _bitmapImageRep = std::move(merged);
}

void SWFImage::parseDefineBitsLossless(SWFData &data) {
    data.setPosition(0);
    _ID = data.readUI16();
    _bitmapFormat = data.readUI8();
    _bitmapWidth = data.readUI16();
    _bitmapHeight = data.readUI16();
    // The byte holds the number of colours less one, so 0 means 1 colour and 255 means 256.
    _colorTableSize = _bitmapFormat == 3 ? data.readUI8() + 1 : 0;
    // A header larger than any bitmap we make is damaged: leave the image undecoded rather than inflate it.
    if ((_bitmapWidth > 0 && _bitmapHeight > 0) && !BitmapImageRep::isAllowedSize(_bitmapWidth, _bitmapHeight))
        return;
    // The colour table plus the padded rows: 16 colours without alpha and 10 by 10 pixels in
    // format 3 give 48 + 12 * 10 = 168 bytes.
    size_t expected = static_cast<size_t>(_colorTableSize) * (_hasAlpha ? 4 : 3) +
                      losslessRowLength(_bitmapFormat, _bitmapWidth) * static_cast<size_t>(_bitmapHeight);
    SWFData pixels(inflate(data.read(data.remaining()).view(), inflateLimit(expected)).value_or(Bytes()));
    if (_bitmapFormat == 3) {
        _colorTable.emplace();
        _colorTable->reserve(static_cast<size_t>(_colorTableSize));
        for (int i = 0; i < _colorTableSize; ++i)
            _colorTable->push_back(pixels.readColorWithAlpha(_hasAlpha));
    }
    // The read position now stands behind the colour table, so these are the bare rows, padding
    // included.
    _imageData = pixels.read(pixels.remaining()).copyBytes();
    if (!losslessIndicesFit(*_imageData))
        throw RangeException("colour index beyond the colour table");
    _bitmapImageRep.reset();
    _pending = Pending::Lossless;
}

void SWFImage::initBitmapImageRepWithData(ByteView pixelData) {
    _pending = Pending::None;
    _bitmapImageRep.reset();
    _bitmapImageRep = losslessBitmap(pixelData);
}

bool SWFImage::losslessIndicesFit(ByteView pixelData) const {
    const size_t rowLength = losslessRowLength(_bitmapFormat, _bitmapWidth);
    // Answers true wherever losslessBitmap would stop before looking up a colour, so missing rows
    // mean no bitmap rather than an error.
    if (_bitmapFormat != 3 || rowLength == 0 || pixelData.size() / rowLength < static_cast<size_t>(_bitmapHeight))
        return true;
    if (!BitmapImageRep::isAllowedSize(_bitmapWidth, _bitmapHeight))
        return true;
    const size_t colors = _colorTable ? _colorTable->size() : 0;
    for (int y = 0; y < _bitmapHeight; ++y) {
        const uint8_t *row = pixelData.data() + static_cast<size_t>(y) * rowLength;
        // Looks only at the pixels of a row: at width 5, bytes 5 to 7 are padding and may hold any
        // value.
        for (int x = 0; x < _bitmapWidth; ++x)
            if (row[x] >= colors)
                return false;
    }
    return true;
}

// Builds the bitmap from bare rows and returns it without changing any member, so the delayed
// decode and the direct call with pixel data can share it.
std::optional<BitmapImageRep> SWFImage::losslessBitmap(ByteView pixelData) const {
    int w = _bitmapWidth;
    int h = _bitmapHeight;
    size_t rowLength = losslessRowLength(_bitmapFormat, w);
    // Only an image whose data holds every row it declares is made.
    if (rowLength == 0 || pixelData.size() / rowLength < static_cast<size_t>(h))
        return std::nullopt;
    auto rep = BitmapImageRep::bitmapWithSize(w, h, _hasAlpha ? 4 : 3, _hasAlpha);
    if (!rep)
        return std::nullopt;
    int samples = rep->samplesPerPixel();
    for (int y = 0; y < h; ++y) {
        const uint8_t *row = pixelData.data() + static_cast<size_t>(y) * rowLength;
        uint8_t *out = rep->mutablePixelAt(0, y);
        for (int x = 0; x < w; ++x, out += samples) {
            switch (_bitmapFormat) {
            case 3: {
                size_t index = row[x];
                // Needed for pixel data given straight to initBitmapImageRepWithData, which does
                // not pass through losslessIndicesFit.
                if (index >= _colorTable->size())
                    throw RangeException("colour index beyond the colour table");
                const Color &c = (*_colorTable)[index];
                out[0] = colorByte(c.red);
                out[1] = colorByte(c.green);
                out[2] = colorByte(c.blue);
                if (_hasAlpha)
                    out[3] = colorByte(c.alpha);
                break;
            }
            case 4: {
                // High byte first, with the top bit unused and five bits for each channel: 0x7C00
                // is red 31, stored as 255, with green and blue 0.
                unsigned v = (unsigned(row[2 * x]) << 8) | row[2 * x + 1];
                out[0] = expandFiveBits((v >> 10) & 0x1F);
                out[1] = expandFiveBits((v >> 5) & 0x1F);
                out[2] = expandFiveBits(v & 0x1F);
                if (_hasAlpha)
                    out[3] = 255;
                break;
            }
            case 5: {
                // The first byte is alpha and is skipped when the image has none; red, green and
                // blue follow and are copied without scaling.
                const uint8_t *p = row + 4 * x;
                out[0] = p[1];
                out[1] = p[2];
                out[2] = p[3];
                if (_hasAlpha)
                    out[3] = p[0];
                break;
            }
            default:
                break;
            }
        }
    }
    return rep;
}
