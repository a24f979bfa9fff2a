/*
 * Converts text in both directions without giving up at a bad character. Each direction first
 * tries the strict conversion on the whole input and returns its result if it succeeds. Otherwise
 * it walks the input piece by piece and writes a substitute for each piece that does not convert.
 * UTF-8 and UTF-16 decode by routines of their own.
 */
#include "platform/LossyEncoding.h"

#include <string>

Bytes encodeStringAllowingLoss(std::string_view text, StringEncoding encoding) {
    // After this the text is valid UTF-8, so the loop below can trust lead bytes for lengths.
    const std::string clean = decodeUTF8Lossy(ByteView(reinterpret_cast<const uint8_t *>(text.data()), text.size()));
    if (auto whole = encodeString(clean, encoding))
        return *whole;
    auto substitute = encodeString("?", encoding);
    if (!substitute)
        return {};
    // Slow path, only for text that holds a character the encoding lacks: one character at a time.
    Bytes out;
    for (size_t i = 0; i < clean.size();) {
        const auto lead = static_cast<uint8_t>(clean[i]);
        // In valid UTF-8 the byte at i is a lead byte, so it alone gives the length: 0xE2 is below
        // 0xF0 and means 3 bytes.
        size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        auto one = encodeString(std::string_view(clean).substr(i, length), encoding);
        const Bytes &piece = one ? *one : *substitute;
        out.insert(out.end(), piece.begin(), piece.end());
        i += length;
    }
    return out;
}

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Spreads the code point over 6-bit groups behind a lead byte: U+20AC becomes E2 82 AC.
void appendUTF8(uint32_t c, std::string &out) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | c >> 6));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | c >> 12));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | c >> 18));
        out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string decodeUTF16Lossy(ByteView bytes) {
    bool little = false;
    size_t i = 0;
    if (bytes.size() >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
        little = bytes[0] == 0xFF;
        i = 2;
    }
    auto unit = [&](size_t at) -> uint32_t {
        return little ? bytes[at] | bytes[at + 1] << 8 : bytes[at] << 8 | bytes[at + 1];
    };
    std::string out;
    for (; i + 1 < bytes.size(); i += 2) {
        const uint32_t u = unit(i);
        // A pair needs a second whole unit, hence i + 3. D83D DE00 gives 0x10000 + 0xF400 + 0x200
        // = 0x1F600, and the extra step skips the low half.
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
            const uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                appendUTF8(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00), out);
                i += 2;
                continue;
            }
        }
        // A surrogate that reaches this point has no partner and becomes one U+FFFD.
        if (u >= 0xD800 && u < 0xE000)
            out += kReplacement;
        else
            appendUTF8(u, out);
    }
    // An odd byte count leaves one byte that cannot form a unit.
    if (i < bytes.size())
        out += kReplacement;
    return out;
}

} // namespace

std::string decodeStringAllowingLoss(ByteView bytes, StringEncoding encoding) {
    if (auto whole = decodeString(bytes, encoding))
        return *whole;
    if (encoding == StringEncoding::UTF8)
        return decodeUTF8Lossy(bytes);
    if (encoding == StringEncoding::UTF16)
        return decodeUTF16Lossy(bytes);
    // Slow path, only for bytes that hold a bad sequence: one character of at most two bytes at a time, which
    // covers the double-byte encodings.
    std::string out;
    for (size_t i = 0; i < bytes.size();) {
        std::optional<std::string> one;
        size_t length = 1;
        // The increment also runs after a success, so length ends one past the bytes used: a
        // one-byte hit leaves 2, and i moves by 1.
        for (; length <= 2 && i + length <= bytes.size() && !one; length++)
            one = decodeString(bytes.subspan(i, length), encoding);
        if (one) {
            out += *one;
            i += length - 1;
        } else {
            out += kReplacement;
            i++;
        }
    }
    return out;
}
