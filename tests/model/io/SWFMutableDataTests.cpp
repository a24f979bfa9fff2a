#include "TestBytes.h"
#include "model/io/SWFData.h"
#include "model/io/SWFMutableData.h"

#include <gtest/gtest.h>
#include <optional>

TEST(SWFMutableData, SignedBitCountIsMagnitudeLengthPlusOne) {
    struct Case {
        int64_t value;
        int bits;
    } cases[] = {{0, 1}, {1, 2}, {-1, 2}, {-2, 3}, {-3, 3}, {-4, 4}, {255, 9}, {-255, 9}, {256, 10}, {-256, 10}};
    for (const auto &c : cases)
        EXPECT_EQ(SWFMutableData::bitCount(c.value), c.bits) << c.value;
}

TEST(SWFMutableData, StringsEndWithOneZeroByte) {
    struct Case {
        std::optional<const char *> string;
        StringEncoding encoding;
        const char *hex;
    } cases[] = {
        {"abc", StringEncoding::ASCII, "61 62 63 00"},
        {"", StringEncoding::ASCII, "00"},
        {std::nullopt, StringEncoding::UTF8, "00"},
        {"\xc3\xa9", StringEncoding::UTF8, "c3 a9 00"},
        // Text the encoding cannot represent writes the terminator alone.
        {"\xc3\xa9", StringEncoding::ASCII, "00"},
    };
    for (const auto &c : cases) {
        SWFMutableData m;
        m.writeString(c.string ? std::optional<std::string_view>(*c.string) : std::nullopt, c.encoding);
        EXPECT_EQ(toHex(m.data()), toHex(fromHex(c.hex))) << c.string.value_or("(none)");
    }
    // A partial bit byte is flushed first.
    SWFMutableData m;
    m.writeUBits(1, 1);
    m.writeString("a", StringEncoding::ASCII);
    EXPECT_EQ(toHex(m.data()), "80 61 00");
}

TEST(SWFMutableData, AppendingBytesDoesNotFlush) {
    SWFMutableData m;
    m.writeUBits(1, 1);
    m.appendBytes(fromHex("41"));
    m.flushBits();
    EXPECT_EQ(toHex(m.data()), "41 80");
}

TEST(SWFMutableData, RecordValuesPastTheCountFieldSaturate) {
    // A count past 31 would be cut to its low bits and make the record unreadable; the value is clamped to the
    // widest field instead.
    SWFMutableData m;
    m.writeRect(Rect(-1e9f, 0, 0, 0));
    m.writeTransform(AffineTransform(1e6f, 0, 0, 1, 0, 0));
    SWFData d(m.data());
    Rect r = d.readRect();
    EXPECT_EQ(r.origin.x, -1073741824 / 20.0f);
    EXPECT_EQ(r.size.width, 0);
    EXPECT_EQ(d.readTransform().transformStruct().m11, 1073741823 / 65536.0f);
    EXPECT_EQ(d.position(), d.length());
}
