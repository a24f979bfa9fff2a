#pragma once

#include "platform/StringEncoding.h"

#include <string>
#include <string_view>

// Encodes UTF-8 text with loss allowed: an invalid sequence or a character that the encoding cannot
// represent becomes the encoding's substitute character "?". Empty when iconv does not know the encoding.
Bytes encodeStringAllowingLoss(std::string_view text, StringEncoding encoding);
// Decodes bytes with loss allowed: every byte or sequence that is not valid in the encoding becomes U+FFFD and
// the rest decodes as it stands. UTF-16 takes the byte order of a leading byte-order mark, else big-endian.
std::string decodeStringAllowingLoss(ByteView bytes, StringEncoding encoding);
