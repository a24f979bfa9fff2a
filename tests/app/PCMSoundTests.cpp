// The samples the library panel plays: the AIFF files of the sound model turned into PCM for an audio output.

#include "app/panels/PCMSound.h"
#include "model/sound/ZezazSound.h"

#include <gtest/gtest.h>

TEST(PCMSound, AIFFSamplesBecomeTheMachinesPCM) {
    using F = PCMSound::SampleFormat;
    struct Case {
        int channels, bits;
        Bytes movieSamples, aiffSamples, pcm;
        F format;
    } cases[] = {
        // 16-bit samples: little-endian in the movie, big-endian in the AIFF file, little-endian to play.
        {1, 16, {0x34, 0x12, 0x00, 0x80}, {0x12, 0x34, 0x80, 0x00}, {0x34, 0x12, 0x00, 0x80}, F::Int16},
        {2, 16, {0x01, 0x00, 0xFF, 0xFF}, {0x00, 0x01, 0xFF, 0xFF}, {0x01, 0x00, 0xFF, 0xFF}, F::Int16},
        // 8-bit: unsigned in the movie, signed in the AIFF file, unsigned again to play.
        {1, 8, {0x00, 0x80, 0xFF}, {0x80, 0x00, 0x7F}, {0x00, 0x80, 0xFF}, F::UInt8},
    };
    constexpr size_t kHeader = 54;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bits);
        Bytes aiff = ZezazSound::AIFFData(c.channels, c.bits, 11025, c.movieSamples);
        ASSERT_EQ(Bytes(aiff.begin() + kHeader, aiff.end()), c.aiffSamples);
        std::optional<PCMSound> pcm = PCMSound::fromAIFF(aiff);
        ASSERT_TRUE(pcm);
        EXPECT_EQ(pcm->channels, c.channels);
        EXPECT_EQ(pcm->sampleRate, 11025);
        EXPECT_EQ(pcm->format, c.format);
        EXPECT_EQ(pcm->samples, c.pcm);
    }

    // Offsets into the file: the channel count, the frame count, the sample size and the COMM chunk's length.
    Bytes good = ZezazSound::AIFFData(1, 8, 8000, Bytes{0x00, 0xFF});
    auto damaged = [&](size_t at, uint8_t value) {
        Bytes b = good;
        b[at] = value;
        return b;
    };
    EXPECT_EQ(PCMSound::fromAIFF(damaged(25, 1))->samples, Bytes{0x00}) << "the frame count bounds the data";
    for (const Bytes &bad : {Bytes(good.begin(), good.begin() + 40), damaged(0, 'X'), damaged(21, 0), damaged(27, 24),
                             damaged(17, 0xFF), Bytes{}})
        EXPECT_EQ(PCMSound::fromAIFF(bad), std::nullopt);
}

TEST(PCMSound, ConvertsForADeviceThatTakesAnotherLayout) {
    using F = PCMSound::SampleFormat;
    struct Case {
        PCMSound from;
        int channels, rate;
        F format;
        Bytes expected;
    } cases[] = {
        // Unsigned 8-bit mono to signed 16-bit stereo: each sample twice.
        {{1, 8000, F::UInt8, {0x00, 0xFF}}, 2, 8000, F::Int16, {0x00, 0x80, 0x00, 0x80, 0x00, 0x7F, 0x00, 0x7F}},
        // Twice the rate: the frames between are interpolated, the last one held.
        {{1, 100, F::Int16, {0x00, 0x00, 0xE8, 0x03}}, 1, 200, F::Int16, {0, 0, 0xF4, 0x01, 0xE8, 0x03, 0xE8, 0x03}},
        // Stereo to mono mixes the channels.
        {{2, 100, F::Int16, {0x00, 0x40, 0x00, 0xC0, 0x00, 0x40, 0x00, 0x00}}, 1, 100, F::UInt8, {0x80, 0xA0}},
        {{1, 100, F::Int16, {0x00, 0x40}}, 1, 100, F::Float, {0x00, 0x00, 0x00, 0x3F}},
    };
    for (const Case &c : cases) {
        std::optional<PCMSound> out = c.from.convertedTo(c.channels, c.rate, c.format);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->samples, c.expected);
        EXPECT_EQ(out->frameCount() * static_cast<size_t>(out->bytesPerFrame()), out->samples.size());
    }
    PCMSound slow{1, 1, F::Int16, Bytes(2000, 0)};
    EXPECT_EQ(slow.convertedTo(0, 100, F::Int16), std::nullopt);
    EXPECT_EQ(slow.convertedTo(2, 1'000'000, F::Float), std::nullopt) << "refused rather than allocated";
}
