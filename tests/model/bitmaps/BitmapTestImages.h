/*
 * Encoders run in memory and return plain bytes, so the tests need no image files. The picture
 * samples are a fixed function of position and component, which lets a test compute the colour it
 * expects. The tag body builders use character ID 7 and compress their pixel or alpha data through
 * deflated.
 */
#pragma once

// Small images the bitmap tests encode themselves, and the body builders of the bitmap tags.

#include "TestBytes.h"
#include "model/io/DataExtensions.h"
#include "model/io/SWFMutableData.h"
#include "platform/Bytes.h"

#include <cstdio>
#include <cstring>
#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <stdexcept>

namespace bitmaptest {

// Stays below 256 up to 7 by 5 pixels and 4 components.
inline uint8_t sample(int x, int y, int c) {
    // The largest value in that range is 20 + 12 * 6 + 8 * 4 + 40 * 3 = 244.
    return static_cast<uint8_t>(20 + 12 * x + 8 * y + 40 * c);
}

// A smooth test picture: RGB, or grey (1 component), or CMYK (4 components).
inline Bytes pictureSamples(int w, int h, int components) {
    Bytes s;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < components; ++c)
                s.push_back(sample(x, y, c));
    return s;
}

// tables and image come from the same compressor settings as full, so a decoder given tables first
// can read image.
struct JPEGParts {
    Bytes full;   // a complete stream
    Bytes tables; // SOI, tables, EOI
    Bytes image;  // abbreviated stream: SOI, frame, scan, EOI
};

inline JPEGParts encodeJPEG(int w, int h, int components, bool adobe = false) {
    J_COLOR_SPACE space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    Bytes samples = pictureSamples(w, h, components);
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    // The error manager must be in place before the compressor is created. Its default handler
    // ends the process on an encoding error, so no return codes are checked.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    auto encode = [&](bool withTables, bool imageToo) {
        unsigned char *buffer = nullptr;
        unsigned long size = 0;
        // With a null buffer the library allocates the memory itself. It updates buffer and size
        // when the stream is finished, and the caller must release the memory with free after
        // copying.
        jpeg_mem_dest(&info, &buffer, &size);
        if (!imageToo) {
            jpeg_suppress_tables(&info, FALSE); // the full stream marked every table as written
            jpeg_write_tables(&info);
        } else {
            if (!withTables)
                jpeg_suppress_tables(&info, TRUE);
            jpeg_start_compress(&info, withTables ? TRUE : FALSE);
            while (info.next_scanline < info.image_height) {
                JSAMPROW row = samples.data() + info.next_scanline * w * components;
                jpeg_write_scanlines(&info, &row, 1);
            }
            jpeg_finish_compress(&info);
        }
        Bytes out(buffer, buffer + size);
        std::free(buffer);
        return out;
    };
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = components;
    info.in_color_space = space;
    // Needs in_color_space to be set first. It also chooses a value for the Adobe marker, so the
    // explicit choice has to come after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    info.write_Adobe_marker = adobe ? TRUE : FALSE;
    JPEGParts parts;
    // One compressor produces all three streams, one after another.
    parts.full = encode(true, true);
    parts.tables = encode(true, false);
    parts.image = encode(false, true);
    jpeg_destroy_compress(&info);
    return parts;
}

inline Bytes encodePNG(int w, int h, const Bytes &rgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // A call without memory only reports the size needed; the second call writes. A row stride of
    // 0 means tightly packed rows, so rgba must hold w * h * 4 bytes.
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    Bytes out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr))
        throw std::runtime_error("PNG encoding failed");
    out.resize(size);
    return out;
}

// A GIF of w by h indices into a palette of four colours; index 3 is transparent.
inline Bytes encodeGIF(int w, int h, const Bytes &indices, const GifColorType (&palette)[4]) {
    Bytes out;
    auto write = [](GifFileType *gif, const GifByteType *bytes, int n) {
        auto *o = static_cast<Bytes *>(gif->UserData);
        o->insert(o->end(), bytes, bytes + n);
        return n;
    };
    int error = 0;
    GifFileType *gif = EGifOpen(&out, write, &error);
    ColorMapObject *map = GifMakeMapObject(4, palette);
    // Transparency needs the 89a format, and the version has to be chosen before the screen
    // descriptor is written.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, w, h, 2, 0, map);
    GraphicsControlBlock control{};
    control.TransparentColor = 3;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    // A graphics control extension applies to the image that follows it, so it must precede the
    // image descriptor.
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
    EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr);
    for (int y = 0; y < h; ++y)
        EGifPutLine(gif, const_cast<GifPixelType *>(indices.data() + y * w), w);
    // Closing writes the trailer and releases gif; out is complete only after this. The colour map
    // made above is still ours to free.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

inline Bytes deflated(const Bytes &data) {
    return deflateWithLevel(data, -1, false).value();
}

// Character ID 7, then the given bytes.
inline Bytes withID(const Bytes &rest) {
    return concat({{7, 0}, rest});
}

inline Bytes losslessBody(int format, int w, int h, int tableSize, const Bytes &inflated) {
    SWFMutableData out;
    out.writeUI16(7);
    out.writeUI8(format);
    out.writeUI16(w);
    out.writeUI16(h);
    // Only format 3 has a colour table, and its size is stored less one: 4 colours give 3, and 256
    // still fit in a byte. Other formats ignore tableSize.
    if (format == 3)
        out.writeUI8(tableSize - 1);
    out.appendBytes(deflated(inflated));
    return out.takeData();
}

inline Bytes jpeg3Body(const Bytes &jpeg, const Bytes &alphaPlane) {
    SWFMutableData out;
    out.writeUI16(7);
    // The JPEG length tells a reader where the compressed alpha plane begins.
    out.writeUI32(static_cast<uint32_t>(jpeg.size()));
    out.appendBytes(jpeg);
    out.appendBytes(deflated(alphaPlane));
    return out.takeData();
}

} // namespace bitmaptest
