/*
 * Runs tables of hex bytes and UTF-8 text through the strict converters, decodeString and
 * encodeString, and through the lossy decoders. The strict ones return an empty optional when part
 * of the input fails, whereas decodeUTF8Lossy and decodeStringAllowingLoss keep what decodes and
 * put U+FFFD, the bytes ef bf bd, in place of the rest.
 */
#include "TestBytes.h"
#include "platform/LossyEncoding.h"
#include "platform/StringEncoding.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

// Rows where the text and the bytes mirror drive both decodeString and encodeString.
TEST(StringEncoding, DecodeAndEncode) {
    // One-way rows are for input that fails or that does not come back as the same bytes, such as
    // UTF-16 with a byte-order mark. EncodeOnly rows must have text and DecodeOnly rows must have
    // hex, since the loop uses them unchecked.
    enum Dir { Both, DecodeOnly, EncodeOnly };
    struct Case {
        StringEncoding encoding;
        const char *hex;                  // none: encoding fails
        std::optional<const char *> text; // none: decoding fails
        Dir dir;
    } cases[] = {
        {StringEncoding::ASCII, "61 62 7f", "ab\x7f", Both},
        {StringEncoding::ASCII, "61 80", std::nullopt, DecodeOnly},
        {StringEncoding::ASCII, nullptr, "\xc3\xa9", EncodeOnly},
        {StringEncoding::UTF8, "c3 a9 e6 97 a5", "\xc3\xa9\xe6\x97\xa5", Both},
        {StringEncoding::UTF8, "c3", std::nullopt, DecodeOnly},
        {StringEncoding::UTF8, "c0 80", std::nullopt, DecodeOnly},    // overlong
        {StringEncoding::UTF8, "ed a0 80", std::nullopt, DecodeOnly}, // surrogate
        {StringEncoding::UTF8, nullptr, "a\xff", EncodeOnly},
        // Written little-endian without a byte-order mark; read by the mark, big-endian without one.
        {StringEncoding::UTF16, "41 00 ac 20", "A\xe2\x82\xac", EncodeOnly},
        {StringEncoding::UTF16, "ff fe 41 00", "A", DecodeOnly},
        {StringEncoding::UTF16, "fe ff 00 41", "A", DecodeOnly},
        {StringEncoding::UTF16, "00 41", "A", DecodeOnly},
        {StringEncoding::UTF16, "00", std::nullopt, DecodeOnly},
        {StringEncoding::MacRoman, "8e db", "\xc3\xa9\xe2\x82\xac", Both},
        {StringEncoding::MacRoman, nullptr, "\xe6\x97\xa5", EncodeOnly},
        {StringEncoding::ShiftJIS, "93 fa 41", "\xe6\x97\xa5\x41", Both},
        {StringEncoding::ShiftJIS, "93", std::nullopt, DecodeOnly},
        {StringEncoding::ShiftJIS, nullptr, "\xed\x95\x9c", EncodeOnly},
        {StringEncoding::EUCKR, "c7 d1", "\xed\x95\x9c", Both},
        {StringEncoding::EUCKR, "c7", std::nullopt, DecodeOnly},
        {StringEncoding::EUCKR, nullptr, "\xe0\xb8\x81", EncodeOnly},
        {StringEncoding::Big5, "a4 e9", "\xe6\x97\xa5", Both},
        {StringEncoding::Big5, "a4", std::nullopt, DecodeOnly},
        {StringEncoding::Big5, nullptr, "\xed\x95\x9c", EncodeOnly},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("encoding " + std::to_string(static_cast<int>(c.encoding)) + ": " + (c.hex ? c.hex : "(fails)") +
                     " / " + c.text.value_or("(fails)"));
        if (c.dir != EncodeOnly) {
            auto text = decodeString(fromHex(c.hex), c.encoding);
            EXPECT_EQ(text.has_value(), c.text.has_value());
            if (text && c.text) {
                EXPECT_EQ(*text, *c.text);
            }
        }
        if (c.dir != DecodeOnly) {
            auto bytes = encodeString(*c.text, c.encoding);
            EXPECT_EQ(bytes.has_value(), c.hex != nullptr);
            if (bytes && c.hex) {
                // Passing the expected hex through fromHex and toHex gives both sides the same
                // spacing and letter case.
                EXPECT_EQ(toHex(*bytes), toHex(fromHex(c.hex)));
            }
        }
    }
}

// e6 97 starts a three-byte character that is cut short, and gives two replacements, one per byte,
// not one for the fragment.
TEST(StringEncoding, LossyUTF8ReplacesEachBadByte) {
    struct Case {
        const char *hex;
        const char *text;
    } cases[] = {
        {"61 62", "ab"},
        {"61 ff 62", "a\xef\xbf\xbd\x62"},
        {"e6 97", "\xef\xbf\xbd\xef\xbf\xbd"},
        {"c3 a9", "\xc3\xa9"},
        {"ff c3 a9 61 ff", "\xef\xbf\xbd\xc3\xa9\x61\xef\xbf\xbd"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(decodeUTF8Lossy(fromHex(c.hex)), c.text) << c.hex;
}

TEST(StringEncoding, LossyDecodingKeepsWhatDecodes) {
    // In the first UTF-16 row d8 3d is a high surrogate followed by 00 62, so it is replaced and
    // 00 62 still decodes as b; the last 00 has no partner. With de 00 after it the pair gives
    // U+1F600. In the ShiftJIS row 20 cannot follow 81, so 81 alone is replaced and the space
    // survives.
    struct Case {
        const char *hex;
        StringEncoding encoding;
        // Some literals are split before b because it is a hex digit and would be read as part of
        // the escape \xbd.
        const char *text;
    } cases[] = {
        {"61 80 62", StringEncoding::ASCII,
         "a\xef\xbf\xbd"
         "b"},
        {"61 ff", StringEncoding::UTF8, "a\xef\xbf\xbd"},
        // Big-endian without a mark; a lone surrogate and an odd last byte are replaced.
        {"00 61 d8 3d 00 62 00", StringEncoding::UTF16,
         "a\xef\xbf\xbd"
         "b\xef\xbf\xbd"},
        {"d8 3d de 00", StringEncoding::UTF16, "\xf0\x9f\x98\x80"},
        {"ff fe 61 00 00 dc", StringEncoding::UTF16, "a\xef\xbf\xbd"},
        // A lead byte without its trail byte; the double-byte character after it decodes.
        {"41 81 20 82 a0", StringEncoding::ShiftJIS, "A\xef\xbf\xbd \xe3\x81\x82"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(decodeStringAllowingLoss(fromHex(c.hex), c.encoding), c.text) << c.hex;
}
