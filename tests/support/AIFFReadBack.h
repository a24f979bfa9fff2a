/*
 * Gives libsndfile a set of callbacks over a byte buffer in place of a real file, then decodes the
 * whole sound into 16-bit samples. The callbacks share one cursor, which lives on the stack of
 * readAIFF and is needed only until sf_close.
 */
#pragma once

// Reads an AIFF file from memory through libsndfile, a reader written by others, for the sound tests.

#include "platform/Bytes.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <vector>

// An AIFF file read back by libsndfile.
struct ReadBack {
    SF_INFO info{};
    std::vector<int16_t> samples;
};

inline ReadBack readAIFF(const Bytes &file) {
    struct Memory {
        const Bytes *bytes;
        sf_count_t pos = 0;
    } memory{&file};
    SF_VIRTUAL_IO io{};
    io.get_filelen = [](void *m) { return static_cast<sf_count_t>(static_cast<Memory *>(m)->bytes->size()); };
    io.seek = [](sf_count_t offset, int whence, void *p) {
        auto *m = static_cast<Memory *>(p);
        sf_count_t size = static_cast<sf_count_t>(m->bytes->size());
        m->pos = whence == SEEK_SET ? offset : whence == SEEK_CUR ? m->pos + offset : size + offset;
        return m->pos;
    };
    io.read = [](void *dst, sf_count_t n, void *p) {
        auto *m = static_cast<Memory *>(p);
        sf_count_t size = static_cast<sf_count_t>(m->bytes->size());
        // Cuts a read at the end of the buffer: with 100 bytes and the cursor at 90, a request for
        // 20 gives 10. A cursor past the end gives 0, not a negative count.
        sf_count_t count = std::max<sf_count_t>(0, std::min(n, size - m->pos));
        std::memcpy(dst, m->bytes->data() + m->pos, static_cast<size_t>(count));
        m->pos += count;
        return count;
    };
    io.write = [](const void *, sf_count_t, void *) { return sf_count_t(0); };
    io.tell = [](void *m) { return static_cast<Memory *>(m)->pos; };
    ReadBack r;
    SNDFILE *f = sf_open_virtual(&io, SFM_READ, &r.info, &memory);
    // A file that cannot be opened leaves samples empty.
    if (!f)
        return r;
    // Channels are interleaved, so 100 stereo frames need 200 samples.
    r.samples.resize(static_cast<size_t>(r.info.frames * r.info.channels));
    sf_read_short(f, r.samples.data(), static_cast<sf_count_t>(r.samples.size()));
    sf_close(f);
    return r;
}
