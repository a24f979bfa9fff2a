/*
 * Turns numbers, matrices and text into the little-endian bytes of the document records. Matrices
 * go through the 16.16 and twip conversions. Archive strings share one routine, where the document
 * version decides the encoding, the marker and the unit in which length is counted. Text set in a
 * movie font takes its own path, without marker or length, and picks its encoding from the font's
 * fields.
 */
#include "fla/FLA.h"

#include "platform/LossyEncoding.h"
#include "platform/PlatformException.h"

#include <bit>
#include <cmath>
#include <string>

FLA::FLA(int version) : _version(version), _preferences(FLAPreferences::snapshot()) {}

void FLA::appendI16(int value, Bytes &data) {
    // Unsigned shifts give the two's complement bytes of negative values: -2 becomes FE FF. The
    // upper 16 bits are dropped.
    const auto v = static_cast<uint32_t>(value);
    data.push_back(static_cast<uint8_t>(v));
    data.push_back(static_cast<uint8_t>(v >> 8));
}

void FLA::appendI32(int value, Bytes &data) {
    const auto v = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        data.push_back(static_cast<uint8_t>(v >> shift));
}

void FLA::replaceI32(int value, int location, Bytes &data) {
    if (location < 0)
        return;
    // The last valid location is size - 4. The test precedes the writes, so a throw leaves the
    // buffer unchanged.
    if (static_cast<size_t>(location) + 4 > data.size())
        throw RangeException("replaceI32 past the end of the buffer");
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; i++)
        data[location + i] = static_cast<uint8_t>(v >> (8 * i));
}

void FLA::appendFloat32(float x, Bytes &data) {
    // One 64-bit product keeps the two words consistent for negative values; the integer word of a value
    // outside the 16.16 range keeps its low 16 bits.
    double scaled = std::trunc(static_cast<double>(x) * 65536.0);
    // Infinity and NaN have no integer value, and casting them would be undefined, so they are
    // written as 0.
    if (!std::isfinite(scaled))
        scaled = 0;
    // The remainder keeps its sign and fits the 64-bit cast: 65536.5 wraps to 0.5, and -0.5
    // becomes -32768, written 00 80 FF FF.
    scaled = std::fmod(scaled, 4294967296.0);
    appendI32(static_cast<int>(static_cast<uint32_t>(static_cast<int64_t>(scaled))), data);
}

void FLA::appendLittleEndian32(float x, Bytes &data) {
    appendI32(static_cast<int>(std::bit_cast<uint32_t>(x)), data);
}

void FLA::appendFixed32(float x, Bytes &data) {
    // Writes the float's own bit pattern, not 16.16: 1.0 gives 00 00 80 3F, where appendFloat32
    // gives 00 00 01 00.
    appendLittleEndian32(x, data);
}

namespace {

// Whole twips of a pixel value, in single precision as the model keeps it; saturated to 32 bits.
int twips(float pixels) {
    const float t = std::trunc(pixels * 20.0f);
    // The negated comparison also catches NaN, which then fails t < 0 and yields 0.
    if (!(t > -2147483648.0f))
        return t < 0 ? INT32_MIN : 0;
    // INT32_MAX has no exact float, so the limit is the next power of two.
    if (t >= 2147483648.0f)
        return INT32_MAX;
    return static_cast<int>(t);
}

size_t utf16Length(std::string_view text) {
    size_t units = 0;
    for (unsigned char c : text) {
        // Continuation bytes are skipped, so each character counts once at its lead byte. A lead
        // byte from F0 up starts a four-byte sequence, which takes a surrogate pair and so counts
        // twice.
        if ((c & 0xC0) != 0x80)
            units++;
        if (c >= 0xF0)
            units++;
    }
    return units;
}

} // namespace

void FLA::appendMatrix(const AffineTransform &transform, Bytes &data) {
    const AffineTransformStruct &s = transform.transformStruct();
    appendFloat32(s.m11, data);
    appendFloat32(s.m12, data);
    appendFloat32(s.m21, data);
    appendFloat32(s.m22, data);
    appendI32(twips(s.tX), data);
    appendI32(twips(s.tY), data);
}

void FLA::appendEncodedString(std::optional<std::string_view> string, StringEncoding encoding, bool longForm,
                              bool marker, Bytes &data) const {
    const bool unicode = _version >= 7;
    // Only ASCII is widened; ShiftJIS or MacRoman requests keep their encoding in every version.
    if (unicode && encoding == StringEncoding::ASCII)
        encoding = StringEncoding::UTF16;
    // Invalid UTF-8 is replaced first, so the code-unit count matches the characters written.
    const std::string text =
        string ? decodeUTF8Lossy(ByteView(reinterpret_cast<const uint8_t *>(string->data()), string->size()))
               : std::string();
    Bytes encoded;
    // Before version 7 the byte-order mark is part of the string's bytes and is included in its
    // length.
    if (!unicode && encoding == StringEncoding::UTF16 && !text.empty())
        encoded = {0xFF, 0xFE};
    // Most archive strings of a page are empty: they need no converter.
    const Bytes characters = text.empty() ? Bytes() : encodeStringAllowingLoss(text, encoding);
    encoded.insert(encoded.end(), characters.begin(), characters.end());

    if (unicode && marker)
        data.insert(data.end(), {0xFF, 0xFE, 0xFF});
    const size_t length = unicode ? utf16Length(text) : encoded.size();
    if (!longForm) {
        // The short form has no escape for longer strings, so the length has to fit one byte.
        data.push_back(static_cast<uint8_t>(length));
    } else if (length < 255) {
        data.push_back(static_cast<uint8_t>(length));
    } else {
        // FF announces a wider length, so 255 itself needs it: 300 is written FF 2C 01, and 70000
        // is written FF FF FF 70 11 01 00.
        data.push_back(0xFF);
        if (length < 65535) {
            appendI16(static_cast<int>(length), data);
        } else {
            appendI16(0xFFFF, data);
            appendI32(static_cast<int>(length), data);
        }
    }
    data.insert(data.end(), encoded.begin(), encoded.end());
}

void FLA::appendString(std::optional<std::string_view> string, StringEncoding encoding, Bytes &data) const {
    appendEncodedString(string, encoding, true, true, data);
}

void FLA::appendString2(std::optional<std::string_view> string, StringEncoding encoding, Bytes &data) const {
    appendEncodedString(string, encoding, false, false, data);
}

void FLA::appendString(std::optional<std::string_view> string, StringEncoding encoding, bool header,
                       Bytes &data) const {
    appendEncodedString(string, encoding, false, header, data);
}

Bytes FLA::dataWithString(std::optional<std::string_view> string, const std::optional<FontEncodingFields> &font,
                          int zezazDocumentVersion) {
    if (!string)
        return {};
    // From version 7 the font plays no part in the choice.
    if (zezazDocumentVersion >= 7)
        return encodeStringAllowingLoss(*string, StringEncoding::UTF16);
    StringEncoding encoding = StringEncoding::ASCII;
    if (font) {
        // The ANSI flag wins over the language code; a code outside 1 to 5 stays with ASCII.
        if (font->fontFlagsANSI || font->languageCode == 1)
            encoding = StringEncoding::MacRoman;
        else if (font->languageCode == 2)
            encoding = StringEncoding::ShiftJIS;
        else if (font->languageCode == 3)
            encoding = StringEncoding::EUCKR;
        else if (font->languageCode == 5)
            encoding = StringEncoding::Big5;
        else if (font->languageCode == 4) // simplified Chinese: the same as traditional
            encoding = StringEncoding::Big5;
    }
    Bytes bytes = encodeStringAllowingLoss(*string, encoding);
    // When the font's encoding yields no bytes, the text is tried again as ASCII.
    if (bytes.empty())
        bytes = encodeStringAllowingLoss(*string, StringEncoding::ASCII);
    return bytes;
}
