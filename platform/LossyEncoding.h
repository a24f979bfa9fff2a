#pragma once

#include "platform/StringEncoding.h"

#include <string_view>

// Encodes UTF-8 text with loss allowed: an invalid sequence or a character that the encoding cannot
// represent becomes the encoding's substitute character "?". Empty when iconv does not know the encoding.
Bytes encodeStringAllowingLoss(std::string_view text, StringEncoding encoding);
