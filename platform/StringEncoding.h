#pragma once

#include "platform/Bytes.h"

#include <optional>
#include <string>
#include <string_view>

// The text encodings movies use. Strings in memory are UTF-8.
enum class StringEncoding { ASCII, UTF8, UTF16, MacRoman, ShiftJIS, EUCKR, Big5, WindowsLatin1 };

// Decodes bytes to UTF-8; no value when a byte sequence is not valid in the encoding.
std::optional<std::string> decodeString(ByteView bytes, StringEncoding encoding);
// Encodes UTF-8 text; no value when the text is not valid UTF-8 or a character has no form in the encoding.
std::optional<Bytes> encodeString(std::string_view text, StringEncoding encoding);
// UTF-8 with every invalid sequence replaced by U+FFFD; never fails.
std::string decodeUTF8Lossy(ByteView bytes);
