/*
 * Turns compressed image bytes into a bitmap by their leading signature: PNG and GIF data go to
 * their own decoders, and anything else is handed to libjpeg. Each decoder learns the dimensions
 * first, allocates a bitmap of three samples a pixel, or four when there is transparency, and then
 * fills it. libjpeg reports fatal errors by a long jump, so its work runs in a helper whose state
 * the caller owns and tears down on either outcome. The GIF path collects palette indices first
 * and then paints them onto the canvas.
 */
#include "model/bitmaps/ImageDecoding.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

namespace {

// libjpeg reports fatal errors through error_exit, which must not return: jump back to the decoder.
struct JPEGErrorManager {
    // Must stay the first member: libjpeg knows only this part, and jpegErrorExit casts its
    // address back to the whole struct.
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// All decoder state lives behind one pointer that is not changed after setjmp, so a jump back leaves
// nothing indeterminate.
struct JPEGDecodeState {
    jpeg_decompress_struct info{};
    JPEGErrorManager error{};
    std::optional<BitmapImageRep> rep;
    Bytes row;
};

[[noreturn]] void jpegErrorExit(j_common_ptr info) {
    auto *error = reinterpret_cast<JPEGErrorManager *>(info->err);
    std::longjmp(error->jump, 1);
}

// Warnings about damaged data are expected with movies from the wild; keep them off the terminal.
void jpegOutputMessage(j_common_ptr) {}

// Multiplies two bytes as fractions of 255, rounded to nearest: 200 and 128 give (25600 + 127) /
// 255 = 100. The CMYK path passes black as the second factor.
uint8_t scaleByAlpha(uint8_t c, uint8_t a) {
    return static_cast<uint8_t>((c * a + 127) / 255);
}

// Keep the locals here trivially destructible, since a long jump out of libjpeg skips destructors.
// On false the caller must still destroy the decompressor.
bool decodeJPEGInto(JPEGDecodeState &state, ByteView data) {
    jpeg_decompress_struct &info = state.info;
    info.err = jpeg_std_error(&state.error.base);
    state.error.base.error_exit = jpegErrorExit;
    state.error.base.output_message = jpegOutputMessage;
    // Set before jpeg_create_decompress, because that call can already raise an error and needs a
    // place to return to.
    if (setjmp(state.error.jump))
        return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return false;
    // libjpeg turns YCCK into CMYK but neither into RGB, so both come out with four components and
    // are converted by hand below. The other colour spaces, grey included, are requested as RGB.
    bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    // Checked before jpeg_start_decompress, which allocates working memory according to the image
    // size.
    if (!BitmapImageRep::isAllowedSize(info.image_width, info.image_height))
        return false;
    jpeg_start_decompress(&info);
    state.rep = BitmapImageRep::bitmapWithSize(static_cast<int>(info.output_width),
                                               static_cast<int>(info.output_height), 3, false);
    if (!state.rep || info.output_components != (cmyk ? 4 : 3))
        return false;
    state.row.resize(static_cast<size_t>(info.output_width) * info.output_components);
    // Adobe's CMYK JPEGs store inverted ink values.
    bool inverted = info.saw_Adobe_marker;
    while (info.output_scanline < info.output_height) {
        int y = static_cast<int>(info.output_scanline);
        JSAMPROW rows[1] = {state.row.data()};
        if (jpeg_read_scanlines(&info, rows, 1) != 1)
            break;
        uint8_t *out = state.rep->mutablePixelAt(0, y);
        if (!cmyk) {
            std::memcpy(out, state.row.data(), state.row.size());
            continue;
        }
        // Works on light values, where 255 means no ink. A stored 200 with black 128 gives 100
        // when inverted; the plain form holds 55 and 127, which the subtraction turns into the
        // same pair.
        for (unsigned x = 0; x < info.output_width; ++x) {
            const uint8_t *in = state.row.data() + 4 * x;
            uint8_t k = inverted ? in[3] : static_cast<uint8_t>(255 - in[3]);
            for (int c = 0; c < 3; ++c) {
                uint8_t ink = inverted ? in[c] : static_cast<uint8_t>(255 - in[c]);
                out[3 * x + c] = scaleByAlpha(ink, k);
            }
        }
    }
    jpeg_finish_decompress(&info);
    return true;
}

struct GIFReader {
    ByteView data;
    size_t position = 0;
};

// Feeds giflib from memory. With 10 bytes left and 16 asked for, it copies 10 and returns 10;
// giflib takes the short count as a failed read.
int gifRead(GifFileType *gif, GifByteType *buffer, int length) {
    auto *reader = static_cast<GIFReader *>(gif->UserData);
    size_t n = std::min(static_cast<size_t>(length), reader->data.size() - reader->position);
    std::memcpy(buffer, reader->data.data() + reader->position, n);
    reader->position += n;
    return static_cast<int>(n);
}

struct GIFCloser {
    void operator()(GifFileType *gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// Reads the first image's indices into the canvas-sized index plane; answers the transparent index or -1.
bool readFirstGIFImage(GifFileType *gif, Bytes &indices, int &transparent, int &left, int &top, int &width,
                       int &height) {
    transparent = -1;
    GifRecordType type;
    do {
        if (DGifGetRecordType(gif, &type) != GIF_OK)
            return false;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType *extension = nullptr;
            if (DGifGetExtension(gif, &code, &extension) != GIF_OK)
                return false;
            // The first byte of an extension block is its length, so the payload starts one byte
            // further. A later control block ahead of the image overrides an earlier one.
            if (code == GRAPHICS_EXT_FUNC_CODE && extension && extension[0] >= 4) {
                GraphicsControlBlock block;
                if (DGifExtensionToGCB(extension[0], extension + 1, &block) == GIF_OK)
                    transparent = block.TransparentColor;
            }
            // The remaining sub-blocks must be drained until giflib hands back null, or the next
            // record type would be read from the middle of the extension.
            while (extension) {
                if (DGifGetExtensionNext(gif, &extension) != GIF_OK)
                    return false;
            }
        } else if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif) != GIF_OK)
                return false;
            left = gif->Image.Left;
            top = gif->Image.Top;
            width = gif->Image.Width;
            height = gif->Image.Height;
            if (!BitmapImageRep::isAllowedSize(width, height))
                return false;
            // Rows that a cut-short image never delivers keep index 0, and so take the first
            // palette colour unless that index is transparent.
            indices.assign(static_cast<size_t>(width) * height, 0);
            // Interlaced rows arrive in four passes. For a height of 10 these are rows 0 and 8,
            // then 4, then 2 and 6, then the odd rows; each is written straight to its final
            // place.
            static constexpr int kInterlaceStart[] = {0, 4, 2, 1};
            static constexpr int kInterlaceStep[] = {8, 8, 4, 2};
            int passes = gif->Image.Interlace ? 4 : 1;
            for (int pass = 0; pass < passes; ++pass) {
                int start = gif->Image.Interlace ? kInterlaceStart[pass] : 0;
                int step = gif->Image.Interlace ? kInterlaceStep[pass] : 1;
                for (int y = start; y < height; y += step) {
                    // A cut-short image keeps the rows read so far.
                    if (DGifGetLine(gif, indices.data() + static_cast<size_t>(y) * width, width) != GIF_OK)
                        return true;
                }
            }
            return true;
        }
    } while (type != TERMINATE_RECORD_TYPE);
    return false;
}

} // namespace

bool isPNGData(ByteView data) {
    static constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return data.size() >= sizeof kSignature && std::memcmp(data.data(), kSignature, sizeof kSignature) == 0;
}

bool isGIFData(ByteView data) {
    return data.size() >= 6 &&
           (std::memcmp(data.data(), "GIF87a", 6) == 0 || std::memcmp(data.data(), "GIF89a", 6) == 0);
}

std::optional<BitmapImageRep> decodeImageData(ByteView data) {
    if (isPNGData(data))
        return decodePNGData(data);
    if (isGIFData(data))
        return decodeGIFData(data);
    return decodeJPEGData(data);
}

std::optional<BitmapImageRep> decodeJPEGData(ByteView data) {
    if (data.empty())
        return std::nullopt;
    auto state = std::make_unique<JPEGDecodeState>();
    bool ok = decodeJPEGInto(*state, data);
    // Runs after failure too. The state starts zeroed, so this call is valid even when creating
    // the decompressor failed.
    jpeg_destroy_decompress(&state->info);
    if (!ok)
        return std::nullopt;
    return std::move(state->rep);
}

std::optional<BitmapImageRep> decodePNGData(ByteView data) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data.data(), data.size()))
        return std::nullopt;
    bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    if (!BitmapImageRep::isAllowedSize(image.width, image.height)) {
        png_image_free(&image);
        return std::nullopt;
    }
    auto rep = BitmapImageRep::bitmapWithSize(static_cast<int>(image.width), static_cast<int>(image.height),
                                              alpha ? 4 : 3, alpha);
    if (!rep) {
        png_image_free(&image);
        return std::nullopt;
    }
    if (!png_image_finish_read(&image, nullptr, rep->mutableBitmapData(), rep->bytesPerRow(), nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    // libpng delivers colour that is not multiplied by alpha, so it is scaled here in place; the
    // alpha byte itself stays as it is.
    if (alpha) {
        uint8_t *p = rep->mutableBitmapData();
        for (size_t i = 0; i < rep->bitmapData().size(); i += 4)
            for (int c = 0; c < 3; ++c)
                p[i + c] = scaleByAlpha(p[i + c], p[i + 3]);
    }
    return rep;
}

std::optional<BitmapImageRep> decodeGIFData(ByteView data) {
    GIFReader reader{data};
    int error = 0;
    std::unique_ptr<GifFileType, GIFCloser> gif(DGifOpen(&reader, gifRead, &error));
    if (!gif)
        return std::nullopt;
    Bytes indices;
    int transparent = -1, left = 0, top = 0, width = 0, height = 0;
    if (!readFirstGIFImage(gif.get(), indices, transparent, left, top, width, height))
        return std::nullopt;
    // The image's own palette takes precedence over the one shared by the file.
    const ColorMapObject *map = gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap;
    if (!map)
        return std::nullopt;
    // Without a screen size the canvas reaches just far enough for the image: left 3 and width 10
    // give 13.
    int canvasWidth = gif->SWidth > 0 ? gif->SWidth : left + width;
    int canvasHeight = gif->SHeight > 0 ? gif->SHeight : top + height;
    bool alpha = transparent >= 0;
    auto rep = BitmapImageRep::bitmapWithSize(canvasWidth, canvasHeight, alpha ? 4 : 3, alpha);
    if (!rep)
        return std::nullopt;
    // The image may reach past the canvas, so rows and columns outside it are clipped. The index
    // plane is still addressed by the full image width.
    for (int y = 0; y < height; ++y) {
        int cy = top + y;
        if (cy >= canvasHeight)
            break;
        for (int x = 0; x < width; ++x) {
            int cx = left + x;
            if (cx >= canvasWidth)
                break;
            int index = indices[static_cast<size_t>(y) * width + x];
            // An index beyond the palette leaves its pixel unpainted, just as the transparent one
            // does.
            if (index == transparent || index >= map->ColorCount)
                continue;
            uint8_t *out = rep->mutablePixelAt(cx, cy);
            const GifColorType &c = map->Colors[index];
            out[0] = c.Red;
            out[1] = c.Green;
            out[2] = c.Blue;
            if (alpha)
                out[3] = 255;
        }
    }
    return rep;
}
