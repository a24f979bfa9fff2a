#pragma once

#include "platform/BitmapImageRep.h"
#include "platform/Bytes.h"

#include <optional>

// The image decoder of the bitmap tags: JPEG, and the PNG and GIF data that later movies put in JPEG tags.
// Images come out as 8-bit RGB, or RGBA premultiplied by alpha when the data has transparency; grey and CMYK
// JPEGs come out as RGB. No bitmap when the data does not decode or a dimension exceeds the bitmap limit.

[[nodiscard]] bool isPNGData(ByteView data);
[[nodiscard]] bool isGIFData(ByteView data);
[[nodiscard]] std::optional<BitmapImageRep> decodeImageData(ByteView data);
[[nodiscard]] std::optional<BitmapImageRep> decodeJPEGData(ByteView data);
[[nodiscard]] std::optional<BitmapImageRep> decodePNGData(ByteView data);
[[nodiscard]] std::optional<BitmapImageRep> decodeGIFData(ByteView data);
