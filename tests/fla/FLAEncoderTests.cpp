/*
 * Pins the exact bytes the FLA writer's low-level encoders append: integers, 16.16 and
 * single-precision numbers, matrices and strings. The number tests call static functions that
 * append to a Bytes buffer or patch it in place. The archive string tests go through
 * archiveString, which builds a writer for the wanted version, because the version decides between
 * byte strings and UTF-16. Text in a movie font is checked apart, since it carries neither count
 * nor marker.
 */
#include "fla/FLA.h"
#include "platform/PlatformException.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>
#include <string>

using ::testing::ElementsAreArray;

// Both writers put the lowest byte first. appendI16 drops the high half without complaint, so
// INT32_MIN leaves two zero bytes.
TEST(FLAEncoders, Integers) {
    struct Case {
        int value;
        Bytes i16, i32;
    } cases[] = {
        {0x1234, {0x34, 0x12}, {0x34, 0x12, 0x00, 0x00}},
        {-1, {0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0xFF}},
        {0x12345678, {0x78, 0x56}, {0x78, 0x56, 0x34, 0x12}},
        {INT32_MIN, {0x00, 0x00}, {0x00, 0x00, 0x00, 0x80}},
    };
    for (const auto &c : cases) {
        Bytes i16, i32;
        FLA::appendI16(c.value, i16);
        FLA::appendI32(c.value, i32);
        EXPECT_EQ(i16, c.i16) << c.value;
        EXPECT_EQ(i32, c.i32) << c.value;
    }

    // The 0xAA filler shows that replaceI32 changes just the four bytes from the offset, here 2 to
    // 5, and does not grow the buffer.
    Bytes data(8, 0xAA);
    FLA::replaceI32(0x01020304, 2, data);
    EXPECT_THAT(data, ElementsAreArray({0xAA, 0xAA, 0x04, 0x03, 0x02, 0x01, 0xAA, 0xAA}));
    const Bytes before = data;
    // An offset of -1 leaves the buffer alone without an error. Offset 5 would need bytes 5 to 8
    // of an 8-byte buffer, so it throws, and must do so before the first byte is written.
    FLA::replaceI32(7, -1, data);
    EXPECT_EQ(data, before);
    EXPECT_THROW(FLA::replaceI32(7, 5, data), RangeException);
    EXPECT_EQ(data, before);
}

// The value is multiplied by 65536, truncated towards zero and stored low byte first, so the
// fraction word precedes the integer word. -1.5 gives -98304, or FFFE8000, and appears as 00 80 FE
// FF. NaN and infinity become zero.
TEST(FLAEncoders, SixteenDotSixteenIsOneTruncatedProduct) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float x;
        Bytes bytes;
    } cases[] = {
        {-1.5f, {0x00, 0x80, 0xFE, 0xFF}},
        {0.25f, {0x00, 0x40, 0x00, 0x00}},
        {-1.0f, {0x00, 0x00, 0xFF, 0xFF}},
        {1.0f, {0x00, 0x00, 0x01, 0x00}},
        // A negative value whose fraction word truncates to 0 is not pulled down a whole unit.
        {-0.00001f, {0x00, 0x00, 0x00, 0x00}},
        {-1.00001f, {0x00, 0x00, 0xFF, 0xFF}},
        // Outside the range the integer word keeps its low 16 bits.
        {32768.5f, {0x00, 0x80, 0x00, 0x80}},
        {65537.0f, {0x00, 0x00, 0x01, 0x00}},
        {-65537.0f, {0x00, 0x00, 0xFF, 0xFF}},
        {nan, {0x00, 0x00, 0x00, 0x00}},
        {std::numeric_limits<float>::infinity(), {0x00, 0x00, 0x00, 0x00}},
    };
    for (const auto &c : cases) {
        Bytes data;
        FLA::appendFloat32(c.x, data);
        EXPECT_EQ(data, c.bytes) << c.x;
    }
}

// Both functions write the plain IEEE 754 single, low byte first, although one is named for fixed
// point; 16.16 values come from appendFloat32.
TEST(FLAEncoders, SingleFloats) {
    struct Case {
        float x;
        Bytes bytes;
    } cases[] = {
        {0.25f, {0x00, 0x00, 0x80, 0x3E}},
        {256.0f, {0x00, 0x00, 0x80, 0x43}},
        {-4.5f, {0x00, 0x00, 0x90, 0xC0}},
    };
    for (const auto &c : cases) {
        Bytes fixed, single;
        FLA::appendFixed32(c.x, fixed);
        FLA::appendLittleEndian32(c.x, single);
        EXPECT_EQ(fixed, c.bytes) << c.x;
        EXPECT_EQ(single, c.bytes) << c.x;
    }
}

TEST(FLAEncoders, MatrixRecord) {
    Bytes data;
    // 0.35 pixels is 7 twips in single precision; -12.3 pixels is -246 twips.
    FLA::appendMatrix(AffineTransform(1, 0.5f, -0.25f, 2, 0.35f, -12.3f), data);
    // Four 16.16 numbers come first, then the translation as two 32-bit twip counts. In double
    // precision 0.35f times 20 is just under 7 and would truncate to 6.
    EXPECT_THAT(data, ElementsAreArray({0x00, 0x00, 0x01, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0xC0, 0xFF, 0xFF,
                                        0x00, 0x00, 0x02, 0x00, 0x07, 0x00, 0x00, 0x00, 0x0A, 0xFF, 0xFF, 0xFF}));
}

namespace {

enum class Form { Long, Short, ShortWithMarker };

// A fresh writer per call makes the result depend on the arguments alone.
Bytes archiveString(int version, Form form, std::optional<std::string_view> s, StringEncoding e) {
    FLA fla(version);
    Bytes data;
    switch (form) {
    case Form::Long:
        fla.appendString(s, e, data);
        break;
    case Form::Short:
        fla.appendString2(s, e, data);
        break;
    case Form::ShortWithMarker:
        fla.appendString(s, e, true, data);
        break;
    }
    return data;
}

} // namespace

// Version 6 writes a byte count and the text in the asked encoding; in versions 7 and 8 the marker
// FF FE FF precedes a count of UTF-16 units. Absent text still writes a zero count. The byte-order
// mark is counted too: "ab" gives 2 + 4 = 6. A byte that is not valid UTF-8 becomes a question
// mark.
TEST(FLAArchiveStrings, Forms) {
    using E = StringEncoding;
    struct Case {
        int version;
        Form form;
        std::optional<std::string_view> text;
        E encoding;
        Bytes bytes;
    } cases[] = {
        {6, Form::Long, "abc", E::ASCII, {0x03, 0x61, 0x62, 0x63}},
        {6, Form::Long, std::nullopt, E::ASCII, {0x00}},
        {7, Form::Long, std::nullopt, E::ASCII, {0xFF, 0xFE, 0xFF, 0x00}},
        {7, Form::Long, "abc", E::ASCII, {0xFF, 0xFE, 0xFF, 0x03, 0x61, 0x00, 0x62, 0x00, 0x63, 0x00}},
        {8, Form::Long, "\xC3\xA9", E::ASCII, {0xFF, 0xFE, 0xFF, 0x01, 0xE9, 0x00}},
        // A character beyond the basic plane counts two code units.
        {8, Form::Long, "\xF0\x9F\x98\x80", E::UTF16, {0xFF, 0xFE, 0xFF, 0x02, 0x3D, 0xD8, 0x00, 0xDE}},
        // Another encoding keeps its bytes behind the code-unit count.
        {7, Form::Long, "\xE6\x97\xA5\xE6\x9C\xAC", E::ShiftJIS, {0xFF, 0xFE, 0xFF, 0x02, 0x93, 0xFA, 0x96, 0x7B}},
        // Version 6: loss allowed, byte counts, and a byte-order mark in front of UTF-16.
        {6, Form::Long, "\xC3\xA9", E::ASCII, {0x01, 0x3F}},
        {6, Form::Long, "\xC3\xA9", E::MacRoman, {0x01, 0x8E}},
        {6, Form::Long, "ab", E::UTF16, {0x06, 0xFF, 0xFE, 0x61, 0x00, 0x62, 0x00}},
        {6,
         Form::Long,
         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",
         E::ShiftJIS,
         {0x06, 0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA}},
        {6, Form::Long, "a\xFF", E::ASCII, {0x02, 0x61, 0x3F}},
        {6, Form::Short, "abc", E::ASCII, {0x03, 0x61, 0x62, 0x63}},
        {6, Form::ShortWithMarker, "abc", E::ASCII, {0x03, 0x61, 0x62, 0x63}},
        {7, Form::Short, "abc", E::ASCII, {0x03, 0x61, 0x00, 0x62, 0x00, 0x63, 0x00}},
        {7, Form::Short, std::nullopt, E::ASCII, {0x00}},
        {8, Form::ShortWithMarker, "abc", E::ASCII, {0xFF, 0xFE, 0xFF, 0x03, 0x61, 0x00, 0x62, 0x00, 0x63, 0x00}},
        {8, Form::ShortWithMarker, std::nullopt, E::ASCII, {0xFF, 0xFE, 0xFF, 0x00}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(archiveString(c.version, c.form, c.text, c.encoding), c.bytes)
            << "version " << c.version << " form " << static_cast<int>(c.form) << " " << c.text.value_or("(none)");
}

// The count takes one byte up to 254. From 255 an FF announces a 16-bit count, and from 65535 the
// bytes FF FF FF announce a 32-bit one, so the cases sit on the steps.
TEST(FLAArchiveStrings, LengthPrefixes) {
    struct Case {
        int version;
        size_t length;
        Bytes prefix;
        size_t characterBytes;
    } cases[] = {
        {6, 254, {0xFE}, 254},
        {6, 255, {0xFF, 0xFF, 0x00}, 255},
        {6, 65534, {0xFF, 0xFE, 0xFF}, 65534},
        {6, 65535, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}, 65535},
        {7, 255, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}, 510},
    };
    for (const auto &c : cases) {
        const std::string text(c.length, 'x');
        const Bytes data = archiveString(c.version, Form::Long, text, StringEncoding::ASCII);
        // This must end the test on a short result, since the next check takes an iterator
        // prefix.size() bytes into the data.
        ASSERT_EQ(data.size(), c.prefix.size() + c.characterBytes) << c.length;
        EXPECT_EQ(Bytes(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(c.prefix.size())), c.prefix)
            << c.length;
    }
    // The short forms keep the low 8 bits of the count.
    const Bytes shortForm = archiveString(7, Form::Short, std::string(300, 'x'), StringEncoding::ASCII);
    // 300 is stored as 44, yet all the characters follow: 1 + 300 * 2 = 601 bytes.
    EXPECT_EQ(shortForm[0], 300 & 0xFF);
    EXPECT_EQ(shortForm.size(), 601u);
}

// Version 7 gives UTF-16 even with language code 2, while version 6 picks the encoding from the
// font: code 2 gives Shift JIS, code 1 Mac OS Roman. With code 0 the first field decides between
// Mac OS Roman and a question mark.
TEST(FLAArchiveStrings, TextInAMovieFont) {
    struct Case {
        std::optional<std::string_view> text;
        std::optional<FontEncodingFields> font;
        int version;
        Bytes bytes;
    } cases[] = {
        {std::nullopt, FontEncodingFields{true, 1}, 6, {}},
        {"ab", FontEncodingFields{true, 2}, 7, {0x61, 0x00, 0x62, 0x00}},
        {"\xC3\xA9", std::nullopt, 6, {0x3F}},
        {"\xC3\xA9", FontEncodingFields{true, 0}, 6, {0x8E}},
        {"\xC3\xA9", FontEncodingFields{false, 1}, 6, {0x8E}},
        {"\xC3\xA9", FontEncodingFields{false, 0}, 6, {0x3F}},
        {"\xE6\x97\xA5\xE6\x9C\xAC", FontEncodingFields{false, 2}, 6, {0x93, 0xFA, 0x96, 0x7B}},
        {"\xED\x95\x9C", FontEncodingFields{false, 3}, 6, {0xC7, 0xD1}},
        {"\xE4\xB8\xAD", FontEncodingFields{false, 5}, 6, {0xA4, 0xA4}},
        {"\xE4\xB8\xAD", FontEncodingFields{false, 4}, 6, {0xA4, 0xA4}},
        {"", FontEncodingFields{false, 2}, 6, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FLA::dataWithString(c.text, c.font, c.version), c.bytes)
            << c.text.value_or("(none)") << " language " << (c.font ? c.font->languageCode : -1) << " version "
            << c.version;
}
