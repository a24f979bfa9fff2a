#include "TestBytes.h"
#include "platform/StringEncoding.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

const char *nameOf(StringEncoding e) {
    switch (e) {
    case StringEncoding::ASCII:
        return "ASCII";
    case StringEncoding::UTF8:
        return "UTF-8";
    case StringEncoding::UTF16:
        return "UTF-16";
    case StringEncoding::MacRoman:
        return "Mac Roman";
    case StringEncoding::ShiftJIS:
        return "Shift-JIS";
    case StringEncoding::EUCKR:
        return "EUC-KR";
    case StringEncoding::Big5:
        return "Big5";
    case StringEncoding::WindowsLatin1:
        return "Windows Latin 1";
    }
    return "?";
}

} // namespace

// Rows where the text and the bytes mirror drive both decodeString and encodeString.
TEST(StringEncoding, DecodeAndEncode) {
    enum Dir { Both, DecodeOnly, EncodeOnly };
    struct Case {
        StringEncoding encoding;
        const char *hex;
        std::optional<const char *> text; // none: the conversion fails
        Dir dir;
    } cases[] = {
        {StringEncoding::ASCII, "61 62 7f", "ab\x7f", Both},
        {StringEncoding::ASCII, "61 80", std::nullopt, DecodeOnly},
        {StringEncoding::ASCII, "", "\xc3\xa9", EncodeOnly},
        {StringEncoding::UTF8, "c3 a9 e6 97 a5", "\xc3\xa9\xe6\x97\xa5", Both},
        {StringEncoding::UTF8, "c3", std::nullopt, DecodeOnly},
        {StringEncoding::UTF8, "c0 80", std::nullopt, DecodeOnly},    // overlong
        {StringEncoding::UTF8, "ed a0 80", std::nullopt, DecodeOnly}, // surrogate
        {StringEncoding::UTF8, "", "a\xff", EncodeOnly},
        // Written little-endian without a byte-order mark; read by the mark, big-endian without one.
        {StringEncoding::UTF16, "41 00 ac 20", "A\xe2\x82\xac", EncodeOnly},
        {StringEncoding::UTF16, "ff fe 41 00", "A", DecodeOnly},
        {StringEncoding::UTF16, "fe ff 00 41", "A", DecodeOnly},
        {StringEncoding::UTF16, "00 41", "A", DecodeOnly},
        {StringEncoding::UTF16, "00", std::nullopt, DecodeOnly},
        {StringEncoding::MacRoman, "8e db", "\xc3\xa9\xe2\x82\xac", Both},
        {StringEncoding::MacRoman, "", "\xe6\x97\xa5", EncodeOnly},
        {StringEncoding::ShiftJIS, "93 fa 41",
         "\xe6\x97\xa5"
         "A",
         Both},
        {StringEncoding::ShiftJIS, "93", std::nullopt, DecodeOnly},
        {StringEncoding::ShiftJIS, "", "\xed\x95\x9c", EncodeOnly},
        {StringEncoding::EUCKR, "c7 d1", "\xed\x95\x9c", Both},
        {StringEncoding::EUCKR, "c7", std::nullopt, DecodeOnly},
        {StringEncoding::EUCKR, "", "\xe0\xb8\x81", EncodeOnly},
        {StringEncoding::Big5, "a4 e9", "\xe6\x97\xa5", Both},
        {StringEncoding::Big5, "a4", std::nullopt, DecodeOnly},
        {StringEncoding::Big5, "", "\xed\x95\x9c", EncodeOnly},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.encoding)) + ": " + c.hex + " / " + c.text.value_or("(fails)"));
        if (c.dir != EncodeOnly) {
            auto text = decodeString(fromHex(c.hex), c.encoding);
            EXPECT_EQ(text.has_value(), c.text.has_value());
            if (text && c.text) {
                EXPECT_EQ(*text, *c.text);
            }
        }
        if (c.dir != DecodeOnly) {
            auto bytes = c.text ? encodeString(*c.text, c.encoding) : std::nullopt;
            bool fails = c.dir == EncodeOnly && *c.hex == 0;
            EXPECT_EQ(bytes.has_value(), !fails);
            if (bytes && !fails) {
                EXPECT_EQ(toHex(*bytes), toHex(fromHex(c.hex)));
            }
        }
    }
}

TEST(StringEncoding, LossyUTF8ReplacesEachBadByte) {
    struct Case {
        const char *hex;
        const char *text;
    } cases[] = {
        {"61 62", "ab"},
        {"61 ff 62", "a\xef\xbf\xbd"
                     "b"},
        {"e6 97", "\xef\xbf\xbd\xef\xbf\xbd"},
        {"c3 a9", "\xc3\xa9"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(decodeUTF8Lossy(fromHex(c.hex)), c.text) << c.hex;
}
