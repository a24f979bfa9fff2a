// Reader and writer are mirror images, so most rows below drive both: the bytes read give the value, and the
// value written gives the bytes. Rows marked ReadOnly or WriteOnly hold where the two directions part.
#include "TestBytes.h"
#include "model/io/SWFData.h"
#include "model/io/SWFMutableData.h"
#include "platform/PlatformException.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

enum Dir { Both, ReadOnly, WriteOnly };

std::string normalized(const char *hex) {
    return toHex(fromHex(hex));
}

SWFColorTransform cxform(float rm, float gm, float bm, float am, int ra, int ga, int ba, int aa) {
    return SWFColorTransform(SWFColorTransformStruct{rm, gm, bm, am, ra, ga, ba, aa});
}

struct Codec {
    const char *name;
    double (*read)(SWFData &);
    void (*write)(SWFMutableData &, double);
};

const Codec UI8{"UI8", [](SWFData &d) -> double { return d.readUI8(); },
                [](SWFMutableData &m, double v) { m.writeUI8(static_cast<int>(v)); }};
const Codec UI16{"UI16", [](SWFData &d) -> double { return d.readUI16(); },
                 [](SWFMutableData &m, double v) { m.writeUI16(static_cast<int>(v)); }};
const Codec UI32{"UI32", [](SWFData &d) -> double { return d.readUI32(); },
                 [](SWFMutableData &m, double v) { m.writeUI32(static_cast<uint32_t>(v)); }};
const Codec SI8{"SI8", [](SWFData &d) -> double { return d.readSI8(); },
                [](SWFMutableData &m, double v) { m.writeSI8(static_cast<int>(v)); }};
const Codec SI16{"SI16", [](SWFData &d) -> double { return d.readSI16(); },
                 [](SWFMutableData &m, double v) { m.writeSI16(static_cast<int>(v)); }};
const Codec SI32{"SI32", [](SWFData &d) -> double { return d.readSI32(); },
                 [](SWFMutableData &m, double v) { m.writeSI32(static_cast<int32_t>(v)); }};
const Codec U30{"u30", [](SWFData &d) -> double { return d.u30(); }, nullptr};
const Codec Float{"Float", [](SWFData &d) -> double { return d.readFloat(); },
                  [](SWFMutableData &m, double v) { m.writeFloat(static_cast<float>(v)); }};
const Codec Double{"Double", [](SWFData &d) { return d.readDouble(); },
                   [](SWFMutableData &m, double v) { m.writeDouble(v); }};
const Codec Fixed8{"8.8", [](SWFData &d) -> double { return d.float16(); },
                   [](SWFMutableData &m, double v) { m.writeFloat16(static_cast<float>(v)); }};
const Codec Fixed16{"16.16", [](SWFData &d) -> double { return d.float32(); },
                    [](SWFMutableData &m, double v) { m.writeFloat32(static_cast<float>(v)); }};

// Drives one table through the reader (the bytes must read as the row's value, to the last byte) and the writer
// (the row's value must write as the bytes), each as the row's direction allows.
template <class Case, size_t N, class Read, class Write>
void checkMirror(const Case (&cases)[N], Read read, Write write) {
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hex);
        if (c.dir != WriteOnly) {
            SWFData d(fromHex(c.hex));
            read(d, c);
            EXPECT_EQ(d.position(), d.length());
        }
        if (c.dir != ReadOnly) {
            SWFMutableData m;
            write(m, c);
            m.flushBits();
            EXPECT_EQ(toHex(m.data()), normalized(c.hex));
        }
    }
}

} // namespace

TEST(SWFData, ScalarsMirrorTheWriter) {
    struct Case {
        const Codec &codec;
        const char *hex;
        double value;
        Dir dir;
    } cases[] = {
        {UI8, "ff", 255, Both},
        {UI16, "34 12", 0x1234, Both},
        {UI32, "01 00 00 00", 1, Both},
        {UI32, "ff ff ff ff", 4294967295.0, Both},
        {SI8, "80", -128, Both},
        {SI16, "00 80", -32768, Both},
        {SI16, "ff 7f", 32767, Both},
        {SI32, "ff ff ff ff", -1, Both},
        {SI32, "00 00 80 00", 8388608, Both},
        {SI32, "00 00 00 80", -2147483648.0, Both},
        {Float, "00 00 c0 3f", 1.5, Both},
        // High 32 bits first, each half little-endian.
        {Double, "00 00 f0 3f 00 00 00 00", 1.0, Both},
        {Double, "00 00 f0 3f 01 00 00 00", 1.0000000000000002, Both},
        {Fixed8, "80 01", 1.5, Both},
        {Fixed8, "80 ff", -0.5, Both},
        {Fixed8, "80 fe", -1.5, Both},
        {Fixed8, "00 ff", -1.0, Both},
        {Fixed16, "00 c0 fe ff", -1.25, Both},
        {Fixed16, "00 80 01 00", 1.5, Both},
        // 16.16 reads round to four decimals, halves away from zero.
        {Fixed16, "55 55 00 00", 0.3333f, ReadOnly},
        {Fixed16, "ff ff 00 00", 1.0, ReadOnly},
        {Fixed16, "00 80 ff ff", -0.5, ReadOnly},
        // Fixed point is written as one two's-complement value: a negative value whose fraction truncates to
        // nothing keeps its integer part instead of dropping to the next lower integer.
        {Fixed8, "00 ff", -1.00001, WriteOnly},
        {Fixed16, "00 00 ff ff", -1.00001, WriteOnly},
        {U30, "7f", 127, ReadOnly},
        {U30, "80 01", 128, ReadOnly},
        {U30, "ff ff 03", 65535, ReadOnly},
        {U30, "ff ff ff ff 0f", 4294967295.0, ReadOnly},
        // Groups past the fifth are consumed and add nothing.
        {U30, "ff ff ff ff ff ff 01", 4294967295.0, ReadOnly},
    };
    checkMirror(
        cases, [](SWFData &d, const Case &c) { EXPECT_EQ(c.codec.read(d), c.value) << c.codec.name; },
        [](SWFMutableData &m, const Case &c) { c.codec.write(m, c.value); });
}

TEST(SWFData, BitFieldsMirrorTheWriter) {
    // Align on the reader side is a flush on the writer side; UI8 is a byte-level access on either.
    enum class Op { UB, SB, UI8, Align };
    struct Step {
        Op op;
        int n;
        int64_t value;
    };
    struct Case {
        const char *hex;
        std::vector<Step> steps;
        Dir dir;
    } cases[] = {
        {"a0", {{Op::UB, 3, 5}}, Both},
        {"ff", {{Op::UB, 8, 0xff}}, Both},
        {"b4 40", {{Op::UB, 10, 0x2d1}, {Op::UB, 6, 0}}, Both},
        {"b4", {{Op::UB, 3, 5}, {Op::UB, 5, 0x14}}, Both},
        // A byte-level access abandons (reader) or flushes (writer) the partial byte.
        {"80 41", {{Op::UB, 1, 1}, {Op::UI8, 0, 0x41}}, Both},
        {"ff 41", {{Op::UB, 3, 7}, {Op::UI8, 0, 0x41}}, ReadOnly},
        {"e0 80", {{Op::UB, 3, 7}, {Op::Align, 0, 0}, {Op::UB, 1, 1}}, Both},
        // Zero bits neither read nor write nor open a byte.
        {"ff", {{Op::UB, 3, 7}, {Op::UB, 0, 0}, {Op::UB, 5, 31}}, Both},
        {"01", {{Op::UB, 0, 0}, {Op::UI8, 0, 1}}, Both},
        {"e0", {{Op::SB, 3, -1}}, Both},
        {"60", {{Op::SB, 3, 3}}, Both},
        {"d0", {{Op::SB, 4, -3}}, Both},
        {"ff ff ff ff", {{Op::UB, 32, 0xffffffff}}, Both},
        {"ff ff ff ff", {{Op::SB, 32, -1}}, Both},
        {"ff ff ff fe", {{Op::SB, 31, -1}, {Op::UB, 1, 0}}, Both},
        {"b0 00 00 00 20", {{Op::UB, 3, 5}, {Op::UB, 32, 0x80000001}}, Both},
    };
    checkMirror(
        cases,
        [](SWFData &d, const Case &c) {
            for (const auto &s : c.steps) {
                switch (s.op) {
                case Op::UB:
                    EXPECT_EQ(d.readUBits(s.n), static_cast<uint32_t>(s.value)) << "UB " << s.n;
                    break;
                case Op::SB:
                    EXPECT_EQ(d.readSBits(s.n), s.value) << "SB " << s.n;
                    break;
                case Op::UI8:
                    EXPECT_EQ(d.readUI8(), s.value);
                    break;
                case Op::Align:
                    d.align();
                    break;
                }
            }
        },
        [](SWFMutableData &m, const Case &c) {
            for (const auto &s : c.steps) {
                switch (s.op) {
                case Op::UB:
                    m.writeUBits(s.n, static_cast<uint32_t>(s.value));
                    break;
                case Op::SB:
                    m.writeSBits(s.n, static_cast<int32_t>(s.value));
                    break;
                case Op::UI8:
                    m.writeUI8(static_cast<int>(s.value));
                    break;
                case Op::Align:
                    m.flushBits();
                    break;
                }
            }
        });
}

TEST(SWFData, RectanglesInPixels) {
    struct Case {
        Rect rect;
        const char *hex;
        Dir dir;
    } cases[] = {
        {{0, 0, 550, 400}, "78 00 05 5f 00 00 0f a0 00", Both},
        {{-10, -5, 20, 10}, "4c e1 91 9c 32 00", Both},
        // Zero takes one bit, so the written zero rectangle has a count of 1.
        {{}, "08 00", Both},
        {{}, "00", ReadOnly},
        // Origin and size are rounded to twips separately: Xmin 1, Xmax 2.
        {{0.026f, 0, 0.026f, 0}, "19 40 00", WriteOnly},
    };
    checkMirror(
        cases, [](SWFData &d, const Case &c) { EXPECT_EQ(d.readRect(), c.rect); },
        [](SWFMutableData &m, const Case &c) { m.writeRect(c.rect); });
}

TEST(SWFData, MatricesKeepTheFileValues) {
    struct Case {
        AffineTransform transform;
        const char *hex;
        Dir dir;
    } cases[] = {
        {{}, "00", Both},
        {{1, 0, 0, 1, 10, 20}, "14 64 32 00", Both},
        {{2, 0, 0, 0.5f, 0, 0}, "cd 00 00 08 00 00 00", Both},
        {{-0.75f, 0.25f, -0.5f, 1.5f, -5.5f, 3}, "cb 40 00 60 00 31 20 00 60 00 11 24 78", Both},
        // Scale 0xFFFF stays 65535/65536: rounding belongs to where values are shown.
        {{65535 / 65536.0f, 0, 0, 1, 0, 0}, "c8 ff ff 40 00 00", Both},
        // Twips are rounded to the nearest: the float nearest 0.35 (a little less) is 7 twips, not 6.
        {{1, 0, 0, 1, 0.35f, 0}, "08 e0", WriteOnly},
        // The flags follow the rounded integers: values that round to the identity's write no fields.
        {{1.0000001f, 1e-6f, 0, 1, 0.01f, 0}, "00", WriteOnly},
    };
    checkMirror(
        cases,
        [](SWFData &d, const Case &c) {
            AffineTransform t = d.readTransform();
            EXPECT_TRUE(t.isEqualToTransform(c.transform)) << t << " expected " << c.transform;
        },
        [](SWFMutableData &m, const Case &c) { m.writeTransform(c.transform); });
}

TEST(SWFData, ColorTransforms) {
    struct Case {
        SWFColorTransform transform;
        bool withAlpha;
        const char *hex;
        Dir dir;
    } cases[] = {
        {{}, true, "04", Both},
        {cxform(1, 1, 1, 0.5f, 0, 0, 0, 0), true, "69 00 40 10 02 00", Both},
        {cxform(1, 1, 1, 1, 0, 0, 0, -255), true, "a4 00 00 00 40 40", Both},
        {cxform(1, 1, 1, 1, 10, 0, 0, 0), true, "95 40 00 00", Both},
        {cxform(2, 0.5f, 1, 1, -10, 20, 0, 0), true, "ed 00 08 02 00 40 3f b0 14 00 00 00", Both},
        // Read without alpha, the alpha multiplier stays 1.0.
        {cxform(0.5f, 1, 1, 1, 0, 0, 0, 0), false, "68 80 40 10 00", Both},
        // The 8.8 value 1 reads as 0.0039 (four decimals) and writes back as 1.
        {cxform(0.0039f, 1, 1, 1, 0, 0, 0, 0), true, "68 01 40 10 04 00", Both},
        // -16384 fits a 15-bit field, the widest the 4-bit count allows, though the count rule asks for 16.
        {cxform(-64, 1, 1, 1, 0, 0, 0, 0), false, "7e 00 00 10 00 20 00", Both},
        // Without alpha the alpha terms are not written.
        {cxform(1, 1, 1, 0.5f, 0, 0, 0, 9), false, "04", WriteOnly},
    };
    checkMirror(
        cases,
        [](SWFData &d, const Case &c) {
            SWFColorTransform t = d.readColorTransformWithAlpha(c.withAlpha);
            EXPECT_TRUE(t.isEqualToColorTransform(c.transform)) << t << " expected " << c.transform;
        },
        [](SWFMutableData &m, const Case &c) { m.writeColorTransform(c.transform, c.withAlpha); });
}

TEST(SWFData, Colors) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Color color;
        bool withAlpha;
        const char *hex;
        Dir dir;
    } cases[] = {
        {{1, 128 / 255.0f, 0, 1}, false, "ff 80 00", Both},
        {{0, 51 / 255.0f, 1, 128 / 255.0f}, true, "00 33 ff 80", Both},
        {{0.5f, 0, 0, 1}, false, "7f 00 00", WriteOnly},
        {{nan, 1, 0, 1}, false, "00 ff 00", WriteOnly},
    };
    checkMirror(
        cases, [](SWFData &d, const Case &c) { EXPECT_EQ(d.readColorWithAlpha(c.withAlpha), c.color); },
        [](SWFMutableData &m, const Case &c) { m.writeColor(c.color, c.withAlpha); });
}

TEST(SWFData, EveryColorByteWritesBackUnchanged) {
    Bytes all;
    for (int b = 0; b < 256; b++)
        all.push_back(static_cast<uint8_t>(b));
    SWFData d(all);
    SWFMutableData m;
    while (d.remaining() > 0)
        m.writeColor(d.readColorWithAlpha(true), true);
    EXPECT_EQ(toHex(m.data()), toHex(all));
}

TEST(SWFData, Strings) {
    struct Case {
        const char *hex;
        std::optional<const char *> string;
        uint32_t position;
    } cases[] = {
        {"", std::nullopt, 0},
        {"00", "", 1},
        {"61 62 00 63", "61 62", 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hex);
        SWFData d(fromHex(c.hex));
        auto s = d.readString();
        ASSERT_EQ(s.has_value(), c.string.has_value());
        if (s) {
            EXPECT_EQ(toHex(*s), normalized(*c.string));
        }
        EXPECT_EQ(d.position(), c.position);
    }
    SWFData atEnd(fromHex("61 00"));
    atEnd.readString();
    EXPECT_FALSE(atEnd.readString());
}

TEST(SWFData, SkipClampsAtTheEnd) {
    struct Case {
        int64_t n;
        uint32_t position;
    } cases[] = {{2, 3}, {3, 4}, {10, 4}, {-1, 0}, {-2, 4}, {INT64_MAX, 4}, {INT64_MIN, 4}};
    for (const auto &c : cases) {
        SWFData d(fromHex("01 02 03 04"));
        d.readUI8();
        d.skip(c.n);
        EXPECT_EQ(d.position(), c.position) << "skip " << c.n;
    }
    SWFData d(fromHex("01 02 03 04"));
    d.skip(100);
    EXPECT_THROW(d.readUI8(), RangeException);
    d.setPosition(10);
    EXPECT_THROW(d.readString(), RangeException);
}

TEST(SWFData, ReadAndSetPositionAndTheOpenBitByte) {
    // read() copies the next bytes out and leaves the open bit byte alone.
    SWFData d(fromHex("a7 ff 01"));
    EXPECT_EQ(d.readUBits(3), 5u);
    SWFData sub = d.read(1);
    EXPECT_EQ(sub.length(), 1u);
    EXPECT_EQ(sub.position(), 0u);
    EXPECT_EQ(sub.readUI8(), 0xff);
    EXPECT_EQ(d.readUBits(5), 7u);
    EXPECT_EQ(d.readUI8(), 1);
    // setPosition() abandons it.
    SWFData e(fromHex("a0 00"));
    EXPECT_EQ(e.readUBits(3), 5u);
    e.setPosition(0);
    EXPECT_EQ(e.readUBits(3), 5u);
}

TEST(SWFData, BitReadsOfAReaderMadeByReadSeeOnlyItsBytes) {
    // The buffer goes on past the reader with ones, and far enough for a bit read to load whole words.
    Bytes bytes = fromHex("a7 ff 01 00 00 00 ff ff ff ff ff ff ff ff ff ff");
    SWFData d(bytes);
    EXPECT_EQ(d.readUBits(3), 5u);
    // The byte begun stays open across read(): its last five bits come before the next byte's.
    EXPECT_EQ(d.read(1).readUI8(), 0xff);
    EXPECT_EQ(d.readUBits(9), 0x70u);
    EXPECT_EQ(d.position(), 3u);
    SWFData tail = d.read(3);
    for (int lead : {0, 3, 7}) {
        SWFData t = tail;
        EXPECT_EQ(t.readUBits(lead), 0u);
        EXPECT_EQ(t.readUBits(24 - lead), 0u) << lead;
        EXPECT_EQ(t.position(), 3u);
        EXPECT_THROW(t.readUBits(1), RangeException);
        t = tail;
        t.readUBits(lead);
        EXPECT_THROW(t.readUBits(25 - lead), RangeException) << lead;
        EXPECT_EQ(t.position(), 3u) << lead;
    }
}

TEST(SWFData, TruncatedInputRaisesRangeException) {
    // Each row is a complete encoding; every shorter prefix must raise. A single-step reader raises before the
    // cursor moves; a reader of several steps keeps what it consumed, which is the whole prefix.
    struct Case {
        const char *name;
        const char *hex;
        void (*read)(SWFData &);
        bool singleStep;
        size_t shortest = 0; // readString at the very end answers no string instead of raising
    } cases[] = {
        {"UI8", "01", [](SWFData &d) { d.readUI8(); }, true},
        {"UI16", "01 02", [](SWFData &d) { d.readUI16(); }, true},
        {"UI32", "01 02 03 04", [](SWFData &d) { d.readUI32(); }, true},
        {"SI8", "81", [](SWFData &d) { d.readSI8(); }, true},
        {"SI16", "01 82", [](SWFData &d) { d.readSI16(); }, true},
        {"SI32", "01 02 03 84", [](SWFData &d) { d.readSI32(); }, true},
        {"Float", "00 00 c0 3f", [](SWFData &d) { d.readFloat(); }, true},
        {"Double", "00 00 f0 3f 00 00 00 00", [](SWFData &d) { d.readDouble(); }, true},
        {"float16", "80 01", [](SWFData &d) { d.float16(); }, false},
        {"float32", "00 80 01 00", [](SWFData &d) { d.float32(); }, true},
        {"u30", "ff ff 03", [](SWFData &d) { d.u30(); }, false},
        {"readString", "61 62 00", [](SWFData &d) { d.readString(); }, false, 1},
        {"read", "01 02 03", [](SWFData &d) { d.read(3); }, true},
        {"readUBits", "ff f0", [](SWFData &d) { d.readUBits(12); }, false},
        {"readSBits", "ff f0", [](SWFData &d) { d.readSBits(12); }, false},
        {"readRect", "78 00 05 5f 00 00 0f a0 00", [](SWFData &d) { d.readRect(); }, false},
        {"readTransform", "cb 40 00 60 00 31 20 00 60 00 11 24 78", [](SWFData &d) { d.readTransform(); }, false},
        {"readColor", "ff 80 00", [](SWFData &d) { d.readColorWithAlpha(false); }, false},
        {"readColor alpha", "ff 80 00 01", [](SWFData &d) { d.readColorWithAlpha(true); }, false},
        {"readColorTransform", "68 80 40 10 00", [](SWFData &d) { d.readColorTransformWithAlpha(false); }, false},
        {"readColorTransform alpha", "ed 00 08 02 00 40 3f b0 14 00 00 00",
         [](SWFData &d) { d.readColorTransformWithAlpha(true); }, false},
    };
    for (const auto &c : cases) {
        Bytes full = fromHex(c.hex);
        for (size_t cut = c.shortest; cut < full.size(); cut++) {
            SWFData d(ByteView(full.data(), cut));
            EXPECT_THROW(c.read(d), RangeException) << c.name << " on " << cut << " bytes";
            EXPECT_EQ(d.position(), c.singleStep ? 0 : cut) << c.name << " on " << cut << " bytes";
        }
        SWFData d(full);
        EXPECT_NO_THROW(c.read(d)) << c.name;
        EXPECT_EQ(d.position(), full.size()) << c.name;
    }
}

TEST(SWFData, AnyBytesReadOrRaiseRangeException) {
    // Every reader, over pseudo-random buffers: it returns or raises RangeException, and nothing else, and the
    // cursor never passes the end of the buffer.
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (int round = 0; round < 3000; round++) {
        Bytes bytes(next() % 24);
        for (auto &b : bytes)
            b = static_cast<uint8_t>(next() >> 16);
        SWFData d(bytes);
        try {
            for (int step = 0; step < 100; step++) {
                switch (next() % 12) {
                case 0:
                    d.readRect();
                    break;
                case 1:
                    d.readTransform();
                    break;
                case 2:
                    d.readColorTransformWithAlpha(next() & 1);
                    break;
                case 3:
                    d.readSBits(static_cast<int>(next() % 33));
                    break;
                case 4:
                    d.readUBits(static_cast<int>(next() % 33));
                    break;
                case 5:
                    d.u30();
                    break;
                case 6:
                    if (!d.readString())
                        throw RangeException("end");
                    break;
                case 7:
                    d.read(next() % 4);
                    break;
                case 8:
                    d.float32();
                    break;
                case 9:
                    d.readDouble();
                    break;
                case 10:
                    d.skip(static_cast<int>(next() % 5) - 2);
                    d.float16();
                    break;
                default:
                    d.readColorWithAlpha(next() & 1);
                    break;
                }
                ASSERT_LE(d.position(), d.length()) << "round " << round << ", step " << step;
            }
        } catch (const RangeException &) {
            ASSERT_LE(d.position(), d.length()) << "round " << round;
        }
    }
}

TEST(SWFData, BitReadsMatchTheBitStreamAtEveryWidthAndOffset) {
    // Each width from 0 to 40 (beyond 32 only the low 32 bits remain), read after every bit offset, against
    // the stream taken one bit at a time, unsigned and signed (a signed field below 32 bits spreads its top
    // bit); a byte read after the bits starts at the next whole byte.
    Bytes bytes(12);
    for (size_t i = 0; i < bytes.size(); i++)
        bytes[i] = static_cast<uint8_t>(0x9d * (i + 1) ^ 0x5a);
    auto bit = [&](size_t k) { return (bytes[k / 8] >> (7 - k % 8)) & 1u; };
    for (int lead = 0; lead < 8; lead++)
        for (int n = 0; n <= 40 && lead + n <= 88; n++) {
            SWFData d(bytes);
            d.readUBits(lead);
            uint32_t expected = 0;
            for (int k = 0; k < n; k++)
                expected = expected << 1 | bit(static_cast<size_t>(lead + k));
            EXPECT_EQ(d.readUBits(n), expected) << lead << " then " << n;
            size_t used = static_cast<size_t>(lead + n + 7) / 8;
            EXPECT_EQ(d.position(), used) << lead << " then " << n;
            if (used < bytes.size()) {
                EXPECT_EQ(d.readUI8(), bytes[used]) << lead << " then " << n;
            }
            SWFData s(bytes);
            s.readUBits(lead);
            const bool negative = n > 0 && n < 32 && ((expected >> (n - 1)) & 1u);
            EXPECT_EQ(s.readSBits(n), static_cast<int32_t>(negative ? expected | ~((1u << n) - 1) : expected))
                << lead << " then signed " << n;
            EXPECT_EQ(s.position(), used) << lead << " then signed " << n;
        }
}
