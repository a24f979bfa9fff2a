/*
 * Runs zlib over whole buffers in memory, one function for each direction. Both start from an
 * estimated output size, enlarge it while zlib asks for room, release the zlib state and then trim
 * the result to the bytes produced. inflate expects a zlib header, so it cannot read back what
 * deflateWithLevel makes with nowrap.
 */
#include "model/io/DataExtensions.h"

#include <algorithm>
#include <zlib.h>

std::optional<Bytes> inflate(ByteView data, size_t maxLength, bool keepCutShort) {
    if (data.empty())
        return Bytes();
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return std::nullopt;
    // Start near the usual ratio and grow geometrically, never past the caller's bound.
    Bytes out(std::min(maxLength, std::max<size_t>(data.size() * 4, 4096)));
    zs.next_in = const_cast<Bytef *>(data.data());
    size_t inLeft = data.size(); // bytes not yet handed to zlib
    size_t produced = 0;
    int status = Z_OK;
    bool cutShort = false;
    while (true) {
        // zlib counts input in 32 bits, so larger data is handed over in pieces, the next one when
        // the last is used up.
        if (zs.avail_in == 0 && inLeft > 0) {
            zs.avail_in = static_cast<uInt>(std::min<size_t>(inLeft, UINT32_MAX));
            inLeft -= zs.avail_in;
        }
        if (produced == out.size()) {
            if (out.size() >= maxLength) {
                // Full at the bound: the stream may still end here with nothing more to give.
                uint8_t probe;
                zs.next_out = &probe;
                zs.avail_out = 1;
                status = ::inflate(&zs, Z_SYNC_FLUSH);
                // One spare byte tells an exact fit from an overflow: the end marker with the
                // probe untouched is success, anything else means more output or a damaged stream.
                if (!(status == Z_STREAM_END && zs.avail_out == 1))
                    status = Z_DATA_ERROR;
                break;
            }
            out.resize(std::min(maxLength, out.size() * 2));
        }
        // Taken afresh on each round, because resize may have moved the buffer.
        zs.next_out = out.data() + produced;
        zs.avail_out = static_cast<uInt>(std::min<size_t>(out.size() - produced, UINT32_MAX));
        uInt availOut = zs.avail_out;
        status = ::inflate(&zs, Z_SYNC_FLUSH);
        produced += availOut - zs.avail_out;
        if (status == Z_STREAM_END)
            break;
        // Z_BUF_ERROR alone only means no progress. With room left and no input to come, it means
        // the stream was cut.
        if (status == Z_BUF_ERROR && zs.avail_in == 0 && inLeft == 0 && zs.avail_out > 0) {
            cutShort = true; // input ended before the end marker
            break;
        }
        if (status != Z_OK && status != Z_BUF_ERROR)
            break;
    }
    inflateEnd(&zs);
    if (status != Z_STREAM_END && !(keepCutShort && cutShort))
        return std::nullopt;
    out.resize(produced);
    return out;
}

std::optional<Bytes> deflateWithLevel(ByteView data, int level, bool nowrap) {
    if (data.empty())
        return Bytes();
    z_stream zs{};
    if (deflateInit2(&zs, level, Z_DEFLATED, nowrap ? -15 : 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    Bytes out(deflateBound(&zs, static_cast<uLong>(data.size())));
    zs.next_in = const_cast<Bytef *>(data.data());
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    int status = ::deflate(&zs, Z_FINISH);
    while (status == Z_OK || status == Z_BUF_ERROR) {
        size_t used = out.size() - zs.avail_out;
        // Reached when the bound was too small. The used length is taken before resizing, and
        // next_out is set again because the buffer may move.
        out.resize(out.size() + 16384);
        zs.next_out = out.data() + used;
        zs.avail_out = static_cast<uInt>(out.size() - used);
        status = ::deflate(&zs, Z_FINISH);
    }
    size_t produced = out.size() - zs.avail_out;
    deflateEnd(&zs);
    if (status != Z_STREAM_END)
        return std::nullopt;
    out.resize(produced);
    return out;
}
