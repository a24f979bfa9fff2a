/*
 * Checks the deflate and inflate helpers against each other and against zlib itself. The same
 * generated bytes are compressed with and without the zlib wrapper, then expanded and compared.
 * Damaged, shortened or oversized streams must give no value, not partial data.
 */
#include "TestBytes.h"
#include "model/io/DataExtensions.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

Bytes sample() {
    Bytes b;
    // i * i wraps in 32 bits for large i, which is well defined for unsigned values, so the bytes
    // are the same on each run.
    for (uint32_t i = 0; i < 100000; i++)
        b.push_back(static_cast<uint8_t>((i * i) >> 5));
    return b;
}

// zlib's own raw inflater, to check raw output, which inflate() does not take.
Bytes inflateRaw(const Bytes &in, size_t length) {
    Bytes out(length);
    // Negative window bits tell zlib to expect no header or checksum. The output must have room
    // for everything, since Z_FINISH reports Z_STREAM_END only when the whole stream fits.
    z_stream zs{};
    EXPECT_EQ(inflateInit2(&zs, -15), Z_OK);
    zs.next_in = const_cast<Bytef *>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(::inflate(&zs, Z_FINISH), Z_STREAM_END);
    out.resize(zs.total_out);
    inflateEnd(&zs);
    return out;
}

} // namespace

TEST(DataExtensions, RoundTrips) {
    const Bytes data = sample();
    auto zlib = deflateWithLevel(data, -1, false);
    ASSERT_TRUE(zlib);
    EXPECT_EQ((*zlib)[0], 0x78);
    EXPECT_EQ(inflate(*zlib, data.size()), data);

    auto raw = deflateWithLevel(data, 1, true);
    ASSERT_TRUE(raw);
    EXPECT_NE(toHex(ByteView(raw->data(), 2)), toHex(ByteView(zlib->data(), 2)));
    EXPECT_EQ(inflateRaw(*raw, data.size()), data);

    // Empty input gives an empty result that still counts as success, not a header with no data.
    EXPECT_EQ(deflateWithLevel(ByteView(), -1, false), Bytes());
    EXPECT_EQ(inflate(ByteView(), 0), Bytes());
}

TEST(DataExtensions, InflateFailsOnDamageAndPastTheBound) {
    const Bytes data = sample();
    const Bytes stream = *deflateWithLevel(data, -1, false);

    Bytes garbage = stream;
    for (char c : std::string("garbage"))
        garbage.push_back(static_cast<uint8_t>(c));
    EXPECT_EQ(inflate(garbage, data.size()), data) << "bytes after the stream are ignored";

    // The cuts fall inside the header, just after it, midway, and one byte short of the end, where
    // only the checksum is incomplete.
    for (size_t cut : {size_t(1), size_t(2), stream.size() / 2, stream.size() - 1})
        EXPECT_FALSE(inflate(ByteView(stream.data(), cut), data.size())) << "cut at " << cut;

    Bytes damaged = stream;
    damaged[0] ^= 0x01; // header check fails
    EXPECT_FALSE(inflate(damaged, data.size()));

    // Raw deflate is not a zlib stream.
    EXPECT_FALSE(inflate(*deflateWithLevel(data, -1, true), data.size()));

    EXPECT_FALSE(inflate(stream, data.size() - 1)) << "one byte past the bound";
    EXPECT_FALSE(inflate(stream, 0));
    // A stream of nothing fits a bound of 0.
    EXPECT_EQ(inflate(fromHex("78 9c 03 00 00 00 00 01"), 0), Bytes());
}
