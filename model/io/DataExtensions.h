#pragma once

#include "platform/Bytes.h"

#include <cstddef>
#include <optional>

// Expands a zlib stream. No value when the stream is damaged, ends before its end marker (unless
// keepCutShort, which answers what the cut stream gave), or would give more than maxLength bytes. Bytes after
// the end of the stream are ignored; empty input gives empty output.
std::optional<Bytes> inflate(ByteView data, size_t maxLength, bool keepCutShort = false);
// Compresses into a zlib stream (window bits 15) or, with nowrap, a raw deflate stream (-15), memory level 8.
// Level -1 is zlib's default. Empty input gives empty output; no value when the compressor cannot start.
std::optional<Bytes> deflateWithLevel(ByteView data, int level, bool nowrap);
