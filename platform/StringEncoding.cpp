/*
 * Converts between UTF-8 and the supported encodings strictly: one bad or unrepresentable
 * character makes the whole result empty. ASCII and UTF-8 are only checked and copied, while the
 * other encodings go through iconv in convert. The exception is decodeUTF8Lossy, which replaces
 * bad bytes and shares its validity test, utf8SequenceLength, with the strict path, so both agree
 * on what valid UTF-8 is.
 */
#include "platform/StringEncoding.h"

#include <cerrno>
#include <iconv.h>

namespace {

const char *iconvName(StringEncoding e) {
    switch (e) {
    case StringEncoding::ASCII:
        return "ASCII";
    case StringEncoding::UTF8:
        return "UTF-8";
    case StringEncoding::UTF16:
        return "UTF-16";
    case StringEncoding::MacRoman:
        return "MACINTOSH";
    case StringEncoding::ShiftJIS:
        return "SHIFT_JIS";
    case StringEncoding::EUCKR:
        return "EUC-KR";
    case StringEncoding::Big5:
        return "BIG5";
    case StringEncoding::WindowsLatin1:
        return "CP1252";
    }
    return "ASCII";
}

bool isASCII(const uint8_t *p, size_t n) {
    for (size_t i = 0; i < n; i++)
        if (p[i] >= 0x80)
            return false;
    return true;
}

// Strict conversion through iconv: any invalid or unrepresentable sequence fails the whole string.
std::optional<Bytes> convert(const char *to, const char *from, const uint8_t *in, size_t inLength) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    // Starts with room for four output bytes per input byte and some spare; three bytes of input
    // get 28.
    Bytes out(inLength * 4 + 16);
    char *src = const_cast<char *>(reinterpret_cast<const char *>(in));
    size_t srcLeft = inLength;
    char *dst = reinterpret_cast<char *>(out.data());
    size_t dstLeft = out.size();
    bool ok = true;
    while (srcLeft > 0) {
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        if (r == static_cast<size_t>(-1)) {
            // A full buffer is no failure: iconv has already advanced src and dst past what it
            // converted. Since resize may move the data, dst is rebuilt from the count of bytes
            // used before the loop goes on.
            if (errno == E2BIG) {
                size_t used = out.size() - dstLeft;
                out.resize(out.size() * 2);
                dst = reinterpret_cast<char *>(out.data()) + used;
                dstLeft = out.size() - used;
                continue;
            }
            ok = false;
            break;
        }
        if (r > 0) { // characters converted in a non-reversible way count as unrepresentable
            ok = false;
            break;
        }
    }
    // A call without input makes iconv write whatever closing sequence a stateful encoding needs.
    // Empty input skips the loop and comes straight here.
    if (ok && iconv(cd, nullptr, nullptr, &dst, &dstLeft) == static_cast<size_t>(-1))
        ok = false;
    iconv_close(cd);
    if (!ok)
        return std::nullopt;
    // Cuts the buffer to what was written: 28 bytes with 22 left over become 6.
    out.resize(out.size() - dstLeft);
    return out;
}

// Length of the valid UTF-8 sequence at p, or 0 when it is not valid.
size_t utf8SequenceLength(const uint8_t *p, size_t n) {
    uint8_t c = p[0];
    if (c < 0x80)
        return 1;
    size_t len;
    uint32_t cp;
    // C0 and C1 are left out because they could only start overlong forms of ASCII characters.
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the data is invalid; the check also keeps the loop below
    // within n.
    if (n < len)
        return 0;
    for (size_t i = 1; i < len; i++) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Rejects what the bit pattern alone lets through: E0 80 80 is overlong, ED A0 80 is the
    // surrogate D800, and F4 90 80 80 gives 0x110000, past the last code point.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

} // namespace

std::string decodeUTF8Lossy(ByteView bytes) {
    std::string out;
    out.reserve(bytes.size());
    // Valid sequences are copied a run at a time, up to each byte that starts none.
    const char *text = reinterpret_cast<const char *>(bytes.data());
    size_t run = 0;
    size_t i = 0;
    while (i < bytes.size()) {
        size_t len = utf8SequenceLength(bytes.data() + i, bytes.size() - i);
        if (len == 0) {
            // For a, FF, b this writes a, then U+FFFD, and starts the next run at b. Only one byte
            // is skipped, so a cut-off E2 82 yields two replacements.
            out.append(text + run, i - run);
            out += "\xEF\xBF\xBD";
            run = ++i;
        } else {
            i += len;
        }
    }
    out.append(text + run, bytes.size() - run);
    return out;
}

std::optional<std::string> decodeString(ByteView bytes, StringEncoding encoding) {
    const uint8_t *p = bytes.data();
    size_t n = bytes.size();
    if (encoding == StringEncoding::ASCII || encoding == StringEncoding::UTF8) {
        // The common cases need no conversion, only a check.
        if (encoding == StringEncoding::ASCII && !isASCII(p, n))
            return std::nullopt;
        if (encoding == StringEncoding::UTF8)
            for (size_t i = 0; i < n;) {
                size_t len = utf8SequenceLength(p + i, n - i);
                if (len == 0)
                    return std::nullopt;
                i += len;
            }
        return std::string(reinterpret_cast<const char *>(p), n);
    }
    const char *from = iconvName(encoding);
    if (encoding == StringEncoding::UTF16) {
        // The byte-order mark decides, and text without one is big-endian (iconv would take the host's order).
        from = "UTF-16BE";
        // The mark is only consumed, not decoded, so it does not appear in the text.
        if (n >= 2 && ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF))) {
            from = p[0] == 0xFF ? "UTF-16LE" : "UTF-16BE";
            p += 2;
            n -= 2;
        }
    }
    auto out = convert("UTF-8", from, p, n);
    if (!out)
        return std::nullopt;
    return std::string(out->begin(), out->end());
}

std::optional<Bytes> encodeString(std::string_view text, StringEncoding encoding) {
    const auto *p = reinterpret_cast<const uint8_t *>(text.data());
    if (encoding == StringEncoding::ASCII || encoding == StringEncoding::UTF8) {
        // Decoding serves purely as the validity check; the input bytes themselves are the result.
        if (!decodeString(ByteView(p, text.size()), encoding))
            return std::nullopt;
        return Bytes(p, p + text.size());
    }
    // UTF-16 is written little-endian without a byte order mark.
    const char *to = encoding == StringEncoding::UTF16 ? "UTF-16LE" : iconvName(encoding);
    // Text that is not valid UTF-8 fails here too, as iconv rejects it on input.
    return convert(to, "UTF-8", p, text.size());
}
