/*
 * Reads AIFF files of 8- or 16-bit samples into interleaved PCM and converts PCM to another
 * channel count, rate and sample format. fromAIFF() walks the chunks to find the two it needs,
 * checks their fields and then copies the sound data. convertedTo() works on floats with full
 * scale at 1: sampleAt() reads them, channels and rate are changed on them, and putSample() writes
 * them. Both check sizes and ranges first, because the small readers they call check nothing.
 */
#include "app/panels/PCMSound.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {

// Above this a conversion is refused rather than allocated.
constexpr size_t kMaxConvertedBytes = size_t(256) << 20;
// Both limits hold for a file that is read as well as for the target of a conversion.
constexpr int kMaxChannels = 16;
constexpr double kMaxRate = 1'000'000;

// The caller makes sure that four bytes are there. The bytes are widened before the shift, since a
// plain int would shift into its sign bit.
uint32_t bigEndian32(ByteView b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

uint16_t bigEndian16(ByteView b, size_t at) {
    return static_cast<uint16_t>(b[at] << 8 | b[at + 1]);
}

// The ten bytes of an IEEE 754 extended-precision number, big-endian.
double extended(ByteView b) {
    int exponent = (b[0] & 0x7F) << 8 | b[1];
    uint64_t mantissa = uint64_t(bigEndian32(b, 2)) << 32 | bigEndian32(b, 6);
    // The mantissa has 63 bits after its leading one and the exponent is biased by 16383. For
    // 44100 the exponent is 16398 and the mantissa 0xAC44 followed by 48 zero bits; scaling by
    // 2^-48 leaves 0xAC44, which is 44100.
    double value = std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
    return b[0] & 0x80 ? -value : value;
}

// Compares four bytes, so id must have four characters and the file four bytes from at on.
bool chunkIs(ByteView b, size_t at, std::string_view id) {
    return std::memcmp(b.data() + at, id.data(), 4) == 0;
}

// Samples are copied out with memcpy because p may not be aligned for the wider types.
float sampleAt(const uint8_t *p, PCMSound::SampleFormat format) {
    switch (format) {
    case PCMSound::SampleFormat::UInt8:
        return (static_cast<float>(*p) - 128.0f) / 128.0f;
    case PCMSound::SampleFormat::Int16: {
        int16_t v;
        std::memcpy(&v, p, sizeof v);
        return static_cast<float>(v) / 32768.0f;
    }
    case PCMSound::SampleFormat::Int32: {
        int32_t v;
        std::memcpy(&v, p, sizeof v);
        // Divided as a double, which holds any 32-bit integer exactly, so that rounding happens
        // once, in the step to float.
        return static_cast<float>(static_cast<double>(v) / 2147483648.0);
    }
    case PCMSound::SampleFormat::Float: {
        float v;
        std::memcpy(&v, p, sizeof v);
        // NaN and infinity become silence; a NaN would otherwise pass through the clamp in
        // putSample() and into the rounding.
        return std::isfinite(v) ? v : 0.0f;
    }
    }
    return 0;
}

void putSample(float value, uint8_t *p, PCMSound::SampleFormat format) {
    double v = std::clamp(static_cast<double>(value), -1.0, 1.0);
    switch (format) {
    case PCMSound::SampleFormat::UInt8:
        *p = static_cast<uint8_t>(std::clamp(std::lround(v * 128.0) + 128, 0L, 255L));
        return;
    case PCMSound::SampleFormat::Int16: {
        // The positive end has one step less than the negative: 1.0 gives 32768 and is cut to
        // 32767, while -1.0 gives -32768 exactly.
        auto s = static_cast<int16_t>(std::clamp(std::lround(v * 32768.0), -32768L, 32767L));
        std::memcpy(p, &s, sizeof s);
        return;
    }
    case PCMSound::SampleFormat::Int32: {
        // llround, because long has 32 bits on some platforms and could not hold 2147483648.
        auto s = static_cast<int32_t>(std::clamp(std::llround(v * 2147483648.0), -2147483648LL, 2147483647LL));
        std::memcpy(p, &s, sizeof s);
        return;
    }
    case PCMSound::SampleFormat::Float: {
        auto s = static_cast<float>(v);
        std::memcpy(p, &s, sizeof s);
        return;
    }
    }
}

} // namespace

int PCMSound::bytesPerSample(SampleFormat format) {
    switch (format) {
    case SampleFormat::UInt8:
        return 1;
    case SampleFormat::Int16:
        return 2;
    case SampleFormat::Int32:
    case SampleFormat::Float:
        return 4;
    }
    return 1;
}

size_t PCMSound::frameCount() const {
    // Bytes of an incomplete last frame are not counted. A sound without channels has zero bytes
    // per frame and gives 0 instead of a division by zero.
    return bytesPerFrame() > 0 ? samples.size() / static_cast<size_t>(bytesPerFrame()) : 0;
}

std::optional<PCMSound> PCMSound::fromAIFF(ByteView file) {
    if (file.size() < 12 || !chunkIs(file, 0, "FORM") || !chunkIs(file, 8, "AIFF"))
        return std::nullopt;
    std::optional<ByteView> comm, ssnd;
    for (size_t at = 12; at + 8 <= file.size();) {
        size_t length = bigEndian32(file, at + 4);
        // The loop condition keeps at + 8 within the file, so this subtraction cannot wrap around.
        if (length > file.size() - at - 8)
            return std::nullopt;
        ByteView body = file.subspan(at + 8, length);
        if (chunkIs(file, at, "COMM"))
            comm = body;
        else if (chunkIs(file, at, "SSND"))
            ssnd = body;
        // Chunks are padded to an even length, so one of 5 bytes takes 8 + 6. If the last pad byte
        // is absent, at passes the end and the loop stops.
        at += 8 + length + (length & 1);
    }
    // 18 bytes are the fields read below (2 + 4 + 2 + 10); 8 are the two numbers that precede the
    // sound data.
    if (!comm || !ssnd || comm->size() < 18 || ssnd->size() < 8)
        return std::nullopt;
    PCMSound sound;
    sound.channels = bigEndian16(*comm, 0);
    uint32_t frames = bigEndian32(*comm, 2);
    int sampleSize = bigEndian16(*comm, 6);
    double rate = extended(comm->subspan(8, 10));
    // The rate test is written as a negated range, so an infinite rate from a huge exponent is
    // refused before it is rounded to an int.
    if (sound.channels < 1 || sound.channels > kMaxChannels || (sampleSize != 8 && sampleSize != 16) ||
        !(rate >= 1 && rate <= kMaxRate))
        return std::nullopt;
    sound.sampleRate = static_cast<int>(std::lround(rate));
    sound.format = sampleSize == 16 ? SampleFormat::Int16 : SampleFormat::UInt8;
    size_t offset = bigEndian32(*ssnd, 0);
    if (offset > ssnd->size() - 8)
        return std::nullopt;
    ByteView data = ssnd->subspan(8 + offset);
    size_t frameBytes = static_cast<size_t>(sound.bytesPerFrame());
    // The smaller of the announced and the present frames, in whole frames. With 100 announced, 4
    // bytes a frame and 390 bytes of data, 97 frames or 388 bytes are kept.
    size_t n = std::min<size_t>(frames, data.size() / frameBytes) * frameBytes;
    sound.samples.resize(n);
    if (sampleSize == 16) {
        for (size_t i = 0; i + 1 < n; i += 2) {
            auto s = static_cast<int16_t>(bigEndian16(data, i));
            std::memcpy(sound.samples.data() + i, &s, sizeof s);
        }
    } else {
        // Moves signed samples to unsigned ones centred on 128: -128 becomes 0, 0 becomes 128 and
        // 127 becomes 255.
        for (size_t i = 0; i < n; i++)
            sound.samples[i] = static_cast<uint8_t>(data[i] + 0x80);
    }
    return sound;
}

std::optional<PCMSound> PCMSound::convertedTo(int toChannels, int toRate, SampleFormat toFormat) const {
    if (toChannels < 1 || toChannels > kMaxChannels || toRate < 1 || toRate > kMaxRate || channels < 1 ||
        sampleRate < 1)
        return std::nullopt;
    size_t frames = frameCount();
    double ratio = static_cast<double>(sampleRate) / toRate;
    double outFrames = std::ceil(static_cast<double>(frames) / ratio);
    size_t outFrameBytes = static_cast<size_t>(toChannels * bytesPerSample(toFormat));
    // Compared as doubles before anything is allocated, so a huge product cannot wrap around in
    // size_t and pass.
    if (outFrames * static_cast<double>(outFrameBytes) > static_cast<double>(kMaxConvertedBytes))
        return std::nullopt;
    PCMSound out;
    out.channels = toChannels;
    out.sampleRate = toRate;
    out.format = toFormat;
    out.samples.resize(static_cast<size_t>(outFrames) * outFrameBytes);
    // An empty sound converts to an empty one; going on would make frames - 1 wrap around.
    if (frames == 0)
        return out;
    const size_t inSample = static_cast<size_t>(bytesPerSample(format));
    const size_t inFrame = static_cast<size_t>(bytesPerFrame());
    auto channelValue = [&](size_t frame, int channel) {
        const uint8_t *f = samples.data() + frame * inFrame;
        // Mono output is the mean of the input channels. Otherwise output channels take input
        // channels in turn: stereo to four gives 0, 1, 0, 1, and six to two takes the first two.
        if (toChannels == 1 && channels > 1) {
            float sum = 0;
            for (int c = 0; c < channels; c++)
                sum += sampleAt(f + static_cast<size_t>(c) * inSample, format);
            return sum / static_cast<float>(channels);
        }
        return sampleAt(f + static_cast<size_t>(channel % channels) * inSample, format);
    };
    uint8_t *p = out.samples.data();
    const size_t outSample = static_cast<size_t>(bytesPerSample(toFormat));
    for (size_t i = 0; i < static_cast<size_t>(outFrames); i++) {
        // From 22050 to 44100 the ratio is 0.5: output frame 1 lies at 0.5, halfway between input
        // frames 0 and 1. Past the last input frame i0 and i1 are equal, so its value is held.
        double position = static_cast<double>(i) * ratio;
        size_t i0 = std::min(static_cast<size_t>(position), frames - 1);
        size_t i1 = std::min(i0 + 1, frames - 1);
        auto t = static_cast<float>(position - static_cast<double>(i0));
        for (int c = 0; c < toChannels; c++) {
            float a = channelValue(i0, c), b = channelValue(i1, c);
            putSample(a + (b - a) * t, p, toFormat);
            p += outSample;
        }
    }
    return out;
}
