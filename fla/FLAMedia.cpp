// The payloads of the media streams: bitmaps as JPEG files or chunked zlib pixels, sounds as their samples or
// MP3 frames.
#include "fla/FLA.h"

#include "model/bitmaps/SWFImage.h"
#include "model/io/DataExtensions.h"
#include "model/sound/DefineSound.h"
#include "model/sound/LibrarySound.h"
#include "model/sound/SoundStreamHead.h"

#include <jpeglib.h>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Turns library bitmaps and sounds into the bytes of their media streams. canWriteMedia is the
// gate that tells whether an item can be stored, and appendImage and appendSound then write it.
// Opaque bitmaps of format 1 become JPEG files, encoded once and shared between gate and writer
// through _jpegData. Other bitmaps get a header with their sizes, followed by pixels that
// appendChunks compresses and splits. Sounds are copied behind their header or have their samples
// reordered, depending on the format.
constexpr int kJPEGQuality = 90;
// Upper limit of one compressed piece; its length has to fit the 16-bit field in front of it.
constexpr size_t kChunk = 2048;
// Samples begin at this offset in the sound data, so data no longer than this holds none.
constexpr size_t kAIFFHeader = 54;

// The manager must stay the first member: libjpeg hands the error handler a pointer to it, which
// is cast back to the whole struct to reach the jump buffer.
struct JPEGError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// Everything the jump back from a libjpeg error touches lives behind one pointer set before setjmp.
struct JPEGEncoder {
    // Zeroed so that the destructor can call jpeg_destroy_compress even if an error comes before
    // the compressor has been set up.
    jpeg_compress_struct cinfo{};
    JPEGError error{};
    // libjpeg allocates this buffer with malloc, since it starts out null; it belongs to the
    // encoder and goes back through std::free.
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    std::vector<uint8_t> row;

    ~JPEGEncoder() {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
    }
};

// RGB samples of the bitmap, alpha dropped; empty when libjpeg fails.
Bytes encodeJPEG(const BitmapImageRep &rep) {
    const int width = rep.pixelsWide(), samples = rep.samplesPerPixel();
    // Created before setjmp and not reassigned after it, so the pointer still has a defined value
    // after the jump and the early return releases everything.
    const auto encoder = std::make_unique<JPEGEncoder>();
    encoder->row.resize(static_cast<size_t>(width) * 3);
    jpeg_compress_struct &cinfo = encoder->cinfo;
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // errors through it.
    cinfo.err = jpeg_std_error(&encoder->error.manager);
    // The default handler of libjpeg ends the process. This one returns to the setjmp below
    // instead.
    encoder->error.manager.error_exit = [](j_common_ptr info) {
        std::longjmp(reinterpret_cast<JPEGError *>(info->err)->jump, 1);
    };
    // setjmp gives 0 at first and 1 after a jump, so this return is the path of a failed encoding.
    if (setjmp(encoder->error.jump))
        return {};
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &encoder->buffer, &encoder->size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(rep.pixelsHigh());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space set above, and they reset the quality, so the
    // order is colour space, defaults, quality.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, kJPEGQuality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines moves next_scanline forward, which makes it the loop counter.
    while (cinfo.next_scanline < cinfo.image_height) {
        const uint8_t *source = rep.pixelAt(0, static_cast<int>(cinfo.next_scanline));
        // Steps by the bitmap's own sample count but copies three, which packs RGBA rows into RGB.
        for (size_t x = 0; x < static_cast<size_t>(width); x++)
            for (size_t c = 0; c < 3; c++)
                encoder->row[x * 3 + c] = source[x * static_cast<size_t>(samples) + c];
        JSAMPROW pointer = encoder->row.data();
        jpeg_write_scanlines(&cinfo, &pointer, 1);
    }
    // Finishing flushes the last bytes and sets the final buffer and size, so neither may be read
    // earlier.
    jpeg_finish_compress(&cinfo);
    return Bytes(encoder->buffer, encoder->buffer + encoder->size);
}

// A, R, G, B per pixel, premultiplied as lossless 32-bit pixels are; opaque where the bitmap has no alpha.
Bytes argbPixels(const BitmapImageRep &rep) {
    const int width = rep.pixelsWide(), height = rep.pixelsHigh(), samples = rep.samplesPerPixel();
    Bytes out;
    out.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; y++) {
        const uint8_t *pixel = rep.pixelAt(0, y);
        for (int x = 0; x < width; x++, pixel += samples) {
            const int alpha = samples == 4 ? pixel[3] : 255;
            out.push_back(static_cast<uint8_t>(alpha));
            // Colour that is not premultiplied yet is scaled by alpha and cut: 200 with alpha 128
            // gives 100.
            for (int c = 0; c < 3; c++)
                out.push_back(samples == 4 && !rep.isPremultiplied() ? static_cast<uint8_t>(pixel[c] * alpha / 255)
                                                                     : pixel[c]);
        }
    }
    return out;
}

uint8_t truncatedByte(float component) {
    return static_cast<uint8_t>(std::clamp(std::trunc(component * 255.0f), 0.0f, 255.0f));
}

} // namespace

// JPEG has no alpha channel, so bitmaps of format 1 with alpha take the direct pixel form instead.
bool FLA::isStoredAsJPEG(const SWFImage &image) {
    return image.bitmapFormat() == 1 && !image.hasAlpha();
}

const Bytes &FLA::jpegData(const SWFImage &image) {
    auto it = _jpegData.find(&image);
    // An empty result is kept as well, so a failed encoding is not tried again. The key is the
    // image's address, so the image must outlive the entry.
    if (it == _jpegData.end())
        it = _jpegData.emplace(&image, image.bitmapImageRep() ? encodeJPEG(*image.bitmapImageRep()) : Bytes()).first;
    return it->second;
}

bool FLA::canWriteMedia(const SWFTag &item) {
    if (const auto *image = dynamic_cast<const SWFImage *>(&item)) {
        const int format = image->bitmapFormat();
        bool pixels = image->bitmapImageRep().has_value();
        // The data needed follows what appendImage reads: indexes and colour table for 3, stored
        // pixels for 5, the decoded bitmap alone for 1 and 4.
        if (format == 3)
            pixels = pixels && image->imageData() && image->colorTable();
        else if (format == 5)
            pixels = pixels && image->imageData();
        else if (format != 1 && format != 4)
            pixels = false;
        // Encoding already happens here, so that a failure shows before the item is accepted; the
        // writer then finds the result in the cache.
        if (pixels && isStoredAsJPEG(*image))
            pixels = !jpegData(*image).empty();
        if (!pixels)
            _warnings.addWarning("Bitmaps whose pixels could not be read were left out of the library.");
        return pixels;
    }
    const ZezazSound *sound = soundOf(item);
    // Formats 0 to 3 are the ones appendSound has a case for.
    if (!sound || sound->soundFormat() > 3) {
        const std::string format = sound ? ZezazSound::formatName(sound->soundFormat()) : "Nellymoser, Speex";
        _warnings.addWarning("Sounds in formats the document cannot hold (" + format +
                             ") were left out of the library.");
        return false;
    }
    return true;
}

// After four fixed bytes come pieces with their length in front, closed by a length of 0. For
// example, 5000 compressed bytes give 2048, 2048, 904 and 0. Failed compression leaves just the
// fixed bytes and the closing 0.
void FLA::appendChunks(ByteView pixels, Bytes &data) const {
    appendBytes({0x02, 0x00, 0x78, 0x01}, data);
    const Bytes compressed = deflateWithLevel(pixels, 1, true).value_or(Bytes());
    for (size_t at = 0; at < compressed.size(); at += kChunk) {
        const size_t length = std::min(kChunk, compressed.size() - at);
        appendI16(static_cast<int>(length), data);
        data.insert(data.end(), compressed.begin() + static_cast<std::ptrdiff_t>(at),
                    compressed.begin() + static_cast<std::ptrdiff_t>(at + length));
    }
    appendI16(0, data);
}

void FLA::appendImage(const SWFImage &image, Bytes &data) {
    const int width = image.bitmapWidth(), height = image.bitmapHeight();
    // Sizes are in twentieths of a pixel: a width of 100 is written as 2000.
    auto appendBounds = [&] {
        appendI32(0, data);
        appendI32(width * 20, data);
        appendI32(0, data);
        appendI32(height * 20, data);
    };
    const int format = image.bitmapFormat();
    // Here the bounds follow the picture data; in the two other forms they stand before it.
    if (isStoredAsJPEG(image)) {
        const Bytes &jpeg = jpegData(image);
        data.insert(data.end(), jpeg.begin(), jpeg.end());
        appendBounds();
        return;
    }
    if (format == 3) {
        const Bytes &pixels = image.imageData().value_or(Bytes());
        const std::vector<Color> palette = image.colorTable().value_or(std::vector<Color>());
        appendBytes({0x03, 0x03}, data);
        // The row length comes from the data, so padding at the row ends is included: 1040 bytes
        // in 10 rows give 104 even for a width of 101. The test keeps a height of 0 from dividing.
        appendI16(height > 0 ? static_cast<int>(pixels.size() / static_cast<size_t>(height)) : 0, data);
        appendI16(width, data);
        appendI16(height, data);
        appendBounds();
        data.push_back(image.hasAlpha() ? 1 : 0);
        appendI16(static_cast<int>(palette.size()), data);
        data.push_back(0xFF);
        for (const Color &color : palette)
            appendBytes({truncatedByte(color.red), truncatedByte(color.green), truncatedByte(color.blue),
                         image.hasAlpha() ? truncatedByte(color.alpha) : uint8_t{0xFF}},
                        data);
        appendChunks(pixels, data);
        return;
    }
    // Direct pixels: as stored for 32-bit lossless, from the decoded bitmap for the other kinds.
    const Bytes pixels = format == 5              ? image.imageData().value_or(Bytes())
                         : image.bitmapImageRep() ? argbPixels(*image.bitmapImageRep())
                                                  : Bytes();
    appendBytes({0x03, 0x05}, data);
    // Direct pixels take four bytes each and have no row padding.
    appendI16(width * 4, data);
    appendI16(width, data);
    appendI16(height, data);
    appendBounds();
    data.push_back(image.hasAlpha() ? 1 : 0);
    data.push_back(0x01);
    appendChunks(pixels, data);
}

void FLA::appendSound(const SWFTag &item, Bytes &data) {
    const ZezazSound *sound = soundOf(item);
    if (!sound)
        return;
    const Bytes &bytes = sound->soundData();
    switch (sound->soundFormat()) {
    case 2:
        data.insert(data.end(), bytes.begin(), bytes.end());
        data.push_back(0x01);
        return;
    case 1:
        appendBytes({0xFD, 0xFE, 0x21, 0xFE}, data);
        // Data that ends within the header adds nothing after the four fixed bytes.
        if (bytes.size() > kAIFFHeader)
            data.insert(data.end(), bytes.begin() + kAIFFHeader, bytes.end());
        return;
    case 0:
    case 3: {
        if (bytes.size() <= kAIFFHeader)
            return;
        // 16-bit little-endian samples, whatever the movie held: 8-bit ones widened, each byte twice.
        const bool eightBit = (bytes[26] << 8 | bytes[27]) == 8;
        // The sample size was read big-endian from bytes 26 and 27, which exist because shorter
        // data has already returned.
        if (eightBit) {
            for (size_t i = kAIFFHeader; i < bytes.size(); i++)
                appendBytes({bytes[i], bytes[i]}, data);
        } else {
            // Swaps each pair from big-endian to little-endian; an odd byte at the end is left
            // out.
            for (size_t i = kAIFFHeader; i + 1 < bytes.size(); i += 2)
                appendBytes({bytes[i + 1], bytes[i]}, data);
        }
        return;
    }
    default:
        return;
    }
}
