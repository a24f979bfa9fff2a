/*
 * Turns sound data from a movie into bytes for export and draws waveforms from them. The
 * constructor stores the format fields and has initData decode: uncompressed, ADPCM and G.711
 * sounds become AIFF files in memory, MP3 stays as frames and other formats stay raw. Stream
 * sounds start without data and grow through appendData. The previews read the AIFF samples back
 * at a fixed offset, so the header that AIFFData writes and kAIFFHeader must agree.
 */
#include "model/sound/ZezazSound.h"

#include "platform/PlatformException.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace {

// Hertz by the two-bit rate index.
constexpr std::array<int, 4> kRates = {5512, 11025, 22050, 44100};

// ADPCM step sizes; the decoder clamps its index to 0 to 88 to stay inside.
constexpr std::array<int, 89> kStepSizes = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Index adjustments by code magnitude, for codes of 2, 3, 4 and 5 bits.
constexpr int kIndex2[] = {-1, 2};
constexpr int kIndex3[] = {-1, -1, 2, 4};
constexpr int kIndex4[] = {-1, -1, -1, -1, 2, 4, 6, 8};
constexpr int kIndex5[] = {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16};
// Indexed by the code size minus 2; the tables have one entry per magnitude: 2, 4, 8 and 16.
constexpr std::array<const int *, 4> kIndexTables = {kIndex2, kIndex3, kIndex4, kIndex5};

constexpr uint32_t kPacketFrames = 4096;
// 12 bytes of FORM and AIFF, 26 of COMM and 16 of SSND before the first sample.
constexpr size_t kAIFFHeader = 54;

void appendUnsignedShort(uint32_t v, Bytes &out) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void appendUnsignedInteger(uint32_t v, Bytes &out) {
    appendUnsignedShort(v >> 16, out);
    appendUnsignedShort(v & 0xFFFF, out);
}

void appendChars(const char *four, Bytes &out) {
    out.insert(out.end(), four, four + 4);
}

// Low byte first, the order AIFFData expects of 16-bit samples before it swaps them.
void appendSample(Bytes &out, int sample) {
    out.push_back(static_cast<uint8_t>(sample & 0xFF));
    out.push_back(static_cast<uint8_t>((sample >> 8) & 0xFF));
}

// The G.711 expansions of one code to a 16-bit sample.
int alawSample(uint8_t code) {
    // A-law codes are stored with every other bit inverted. The XOR turns 0xD5 into 0x80: segment
    // 0, magnitude 8 and a set sign bit, so +8.
    code ^= 0x55;
    int segment = (code & 0x70) >> 4;
    int magnitude = (code & 0x0F) << 4 | 8;
    if (segment > 0)
        magnitude = (magnitude + 0x100) << (segment - 1);
    return code & 0x80 ? magnitude : -magnitude;
}

int mulawSample(uint8_t code) {
    // Codes are stored inverted: 0xFF becomes 0 and yields 132 - 132 = 0, while 0x00 becomes 0xFF
    // and yields 132 - (252 << 7) = -32124.
    code = static_cast<uint8_t>(~code);
    int magnitude = (((code & 0x0F) << 3) + 0x84) << ((code & 0x70) >> 4);
    return code & 0x80 ? 0x84 - magnitude : magnitude - 0x84;
}

struct FormatName {
    int format;
    const char *name;
};
// The names of the formats, for sentences.
constexpr FormatName kFormatNames[] = {{4, "Nellymoser"},  {5, "Nellymoser"}, {6, "Nellymoser"}, {7, "G.711 A-law"},
                                       {8, "G.711 μ-law"}, {10, "AAC"},       {11, "Speex"}};

} // namespace

ZezazSound::ZezazSound(const std::optional<SWFData> &data, int format, int rate, int size, int type,
                       uint32_t sampleCount)
    : _soundFormat(format), _soundRate(rate), _soundSize(size), _soundType(type), _soundSampleCount(sampleCount) {
    if (data) {
        // Decoding moves the cursor, so it works on a local reader in place of the const argument.
        // It also depends on the format fields set above.
        SWFData reader = *data;
        _soundData = initData(reader);
    }
}

// Adds the bytes as they are, without the decoding of initData, which suits MP3 frames that have
// no seek field in front.
void ZezazSound::appendData(ByteView bytes, uint32_t sampleCount) {
    _soundData.insert(_soundData.end(), bytes.begin(), bytes.end());
    _soundSampleCount += sampleCount;
}

// An index outside the table gives 0, which appendExtended writes as ten zero bytes.
int ZezazSound::soundRate() const {
    return _soundRate >= 0 && _soundRate < static_cast<int>(kRates.size()) ? kRates[_soundRate] : 0;
}

Bytes ZezazSound::initData(SWFData &data) {
    int channels = _soundType == 1 ? 2 : 1;
    switch (_soundFormat) {
    case 1: {
        Bytes samples = adpcmDecode(data, _soundSampleCount);
        return AIFFData(channels, 16, soundRate(), samples);
    }
    case 2:
        // A DefineSound's MP3 frames follow a two-byte seek field.
        if (data.length() < 2)
            throw RangeException("MP3 sound without its seek field");
        return Bytes(data.bytes() + 2, data.bytes() + data.length());
    case 0:
        if (_soundSize == 0) {
            // Unsigned 8-bit samples become 16-bit ones scaled by 257.
            Bytes samples;
            samples.reserve(data.length() * 2);
            for (uint8_t b : data.view()) {
                // Adding 0x80 moves the midpoint 0x80 to zero. Both bytes are equal, so the swap
                // in AIFFData changes nothing: 0x81 gives 0x0101, which is 257.
                samples.push_back(static_cast<uint8_t>(b + 0x80));
                samples.push_back(static_cast<uint8_t>(b + 0x80));
            }
            return AIFFData(channels, 16, soundRate(), samples);
        }
        // 16-bit samples of native order: the movies we meet were made on little-endian machines.
        [[fallthrough]];
    case 3:
        // AIFFData would drop a last half sample without notice, so an odd length raises here.
        if (_soundSize == 1 && data.length() % 2)
            throw RangeException("16-bit sound data of odd length");
        return AIFFData(channels, _soundSize == 1 ? 16 : 8, soundRate(), data.view());
    case 7:
    case 8: {
        Bytes samples;
        samples.reserve(data.length() * 2);
        for (uint8_t code : data.view())
            appendSample(samples, _soundFormat == 7 ? alawSample(code) : mulawSample(code));
        return AIFFData(channels, 16, soundRate(), samples);
    }
    default:
        return data.copyBytes();
    }
}

std::string ZezazSound::formatName(int format) {
    for (const FormatName &entry : kFormatNames)
        if (entry.format == format)
            return entry.name;
    return "code " + std::to_string(format);
}

bool ZezazSound::isDecoded() const {
    // Must match the cases of initData. MP3 counts as well, since its frames need no conversion
    // here.
    return _soundFormat <= 3 || _soundFormat == 7 || _soundFormat == 8;
}

std::string ZezazSound::exportRefusal() const {
    if (isDecoded())
        return {};
    return "The sound cannot be exported: its format (" + formatName(_soundFormat) + ") has no decoder here.";
}

// Frames come in packets of 4096: the first holds a raw 16-bit sample and a 6-bit step index per
// channel, the others one code of 2 to 5 bits per channel. The result is 16-bit samples, low byte
// first and interleaved by channel; data that ends early gives fewer frames than sampleCount.
Bytes ZezazSound::adpcmDecode(SWFData &data, uint32_t sampleCount) {
    int bits = static_cast<int>(data.readUBits(2)) + 2;
    _adpcmCodeSize = bits;
    int channels = _soundType == 1 ? 2 : 1;
    const int *indexTable = kIndexTables[bits - 2];
    uint32_t signBit = 1u << (bits - 1);
    std::array<int, 2> sample{}, index{};
    // The bits left after the code size: the last byte may still hold whole codes. A frame cut short with more
    // than a byte left is damaged data, and its read raises.
    uint64_t bitsLeft = 8 * uint64_t{data.remaining()} + 6;
    Bytes out;
    for (uint32_t frame = 1; frame <= sampleCount; frame++) {
        // Frames 1, 4097, 8193 and so on need 16 + 6 = 22 bits per channel.
        const uint64_t needed = static_cast<uint64_t>(channels) * (frame % kPacketFrames == 1 ? 22 : bits);
        // What is left may be mere padding of the last byte, so the sound ends here without an
        // error.
        if (bitsLeft < needed && data.remaining() <= 1)
            break;
        // Stops at zero, since the unsigned count would wrap on a short frame.
        bitsLeft -= std::min(bitsLeft, needed);
        for (int ch = 0; ch < channels; ch++) {
            if (frame % kPacketFrames == 1) {
                sample[ch] = data.readSBits(16);
                // Six bits reach 63 at most, inside the 89 steps.
                index[ch] = static_cast<int>(data.readUBits(6));
            } else {
                int step = kStepSizes[index[ch]];
                uint32_t code = data.readUBits(bits);
                uint32_t magnitude = code & (signBit - 1);
                // Moves the index for the next sample; this one still uses the step read above.
                index[ch] = std::clamp(index[ch] + indexTable[magnitude], 0, 88);
                // Starts with half the weight of the lowest magnitude bit, then the set bits add
                // step, step / 2, step / 4 and so on. With 4-bit codes, step 16 and code 0101, the
                // sample rises by 2 + 16 + 4 = 22 and the index by 4.
                int delta = step >> (bits - 1);
                for (uint32_t bit = 1u << (bits - 2); bit; bit >>= 1) {
                    if (magnitude & bit)
                        delta += step;
                    step >>= 1;
                }
                sample[ch] = std::clamp(code & signBit ? sample[ch] - delta : sample[ch] + delta, -32768, 32767);
            }
            appendSample(out, sample[ch]);
        }
    }
    return out;
}

// Writes an 80-bit big-endian float: the sign with an exponent biased by 16383, then a 64-bit
// mantissa whose leading one is stored. 44100 is about 0.6729 * 2^16, so the exponent is 16 - 1 +
// 16383 = 0x400E and the mantissa starts with 0xAC44.
void ZezazSound::appendExtended(double value, Bytes &out) {
    if (value == 0 || !std::isfinite(value)) {
        out.insert(out.end(), 10, 0);
        return;
    }
    int exponent = 0;
    double mantissa = std::frexp(std::fabs(value), &exponent); // in [0.5, 1)
    auto bits = static_cast<uint64_t>(std::ldexp(mantissa, 64));
    uint32_t biased = static_cast<uint32_t>(exponent - 1 + 16383) | (value < 0 ? 0x8000u : 0u);
    appendUnsignedShort(biased, out);
    appendUnsignedInteger(static_cast<uint32_t>(bits >> 32), out);
    appendUnsignedInteger(static_cast<uint32_t>(bits), out);
}

Bytes ZezazSound::AIFFData(int channels, int sampleSize, int soundRate, ByteView samples) {
    size_t frameBytes = static_cast<size_t>(channels) * (sampleSize == 16 ? 2 : 1);
    // A partial frame at the end is dropped: 7 bytes of 16-bit stereo make one frame of 4 bytes.
    size_t frames = samples.size() / frameBytes;
    size_t n = frames * frameBytes;
    Bytes out;
    out.reserve(kAIFFHeader + n);
    appendChars("FORM", out);
    // The FORM size leaves out its own first 8 bytes: 54 - 8 = 46.
    appendUnsignedInteger(static_cast<uint32_t>(n + 46), out);
    appendChars("AIFF", out);
    appendChars("COMM", out);
    appendUnsignedInteger(18, out);
    appendUnsignedShort(static_cast<uint32_t>(channels), out);
    appendUnsignedInteger(static_cast<uint32_t>(frames), out);
    appendUnsignedShort(static_cast<uint32_t>(sampleSize), out);
    appendExtended(soundRate, out);
    appendChars("SSND", out);
    // The 8 bytes are the offset and block size, both written as zero below.
    appendUnsignedInteger(static_cast<uint32_t>(n + 8), out);
    appendUnsignedInteger(0, out);
    appendUnsignedInteger(0, out);
    // AIFF samples are big-endian and signed: 16-bit input has its bytes swapped, and unsigned
    // 8-bit input is shifted by 0x80.
    if (sampleSize == 16) {
        for (size_t i = 0; i + 1 < n; i += 2) {
            out.push_back(samples[i + 1]);
            out.push_back(samples[i]);
        }
    } else {
        for (size_t i = 0; i < n; i++)
            out.push_back(static_cast<uint8_t>(samples[i] + 0x80));
    }
    return out;
}

std::optional<BitmapImageRep> ZezazSound::previewWithSize(Size size) const {
    // Compared as floats first, so that no size outside the int range is converted.
    constexpr float kMaxSide = 16384;
    // The tests are negated so that NaN is turned down too.
    if (!(size.width >= 1 && size.width <= kMaxSide) || !(size.height >= 1 && size.height <= kMaxSide))
        return std::nullopt;
    auto image = BitmapImageRep::bitmapWithSize(static_cast<int>(size.width), static_cast<int>(size.height), 4, true);
    if (!image)
        return std::nullopt;
    const Color c = previewStrokeColor();
    const uint8_t rgba[4] = {static_cast<uint8_t>(c.red * 255.0f), static_cast<uint8_t>(c.green * 255.0f),
                             static_cast<uint8_t>(c.blue * 255.0f), static_cast<uint8_t>(c.alpha * 255.0f)};
    const int w = image->pixelsWide(), h = image->pixelsHigh();
    // The waveform has only vertical and horizontal segments of one pixel's width: a segment paints the pixels
    // whose centres it passes through.
    auto paint = [&](int column, int row) {
        // Row 0 of the path lands on the last pixel row, and points outside the image are skipped.
        if (column >= 0 && column < w && row >= 0 && row < h)
            std::copy(rgba, rgba + 4, image->mutablePixelAt(column, h - 1 - row));
    };
    BezierPath path = previewPathWithSize(size);
    // Relies on waveform adding nothing but pairs of a move and a line.
    for (size_t i = 0; i + 1 < path.elementCount(); i += 2) {
        Point a = path.elementAtIndex(i).points[0], b = path.elementAtIndex(i + 1).points[0];
        if (a.x == b.x) {
            auto column = static_cast<int>(std::floor(a.x));
            // Begins at the first row whose centre is not before the lower end: from 7.5 to 11.5
            // this is ceil(7.0) = 7, and rows 7 to 11 are painted.
            for (int row = std::max(0, static_cast<int>(std::ceil(std::min(a.y, b.y) - 0.5f)));
                 row < h && static_cast<float>(row) + 0.5f <= std::max(a.y, b.y); row++)
                paint(column, row);
        } else {
            auto row = static_cast<int>(std::floor(a.y));
            for (int column = std::max(0, static_cast<int>(std::ceil(std::min(a.x, b.x) - 0.5f)));
                 column < w && static_cast<float>(column) + 0.5f <= std::max(a.x, b.x); column++)
                paint(column, row);
        }
    }
    return image;
}

BezierPath ZezazSound::previewPathWithSize(Size size) const {
    // Starting at 0.5 puts segment j at j + 0.5, which previewWithSize floors to column j.
    return waveform(0.5f, 0, size.width, size.height, size.width);
}

BezierPath ZezazSound::previewPathWithRect(const Rect &rect) const {
    return waveform(rect.origin.x - 0.5f, rect.origin.y, rect.size.width, rect.size.height, rect.size.width - 1);
}

// Draws one vertical segment per column, reaching from the mean of its positive samples to the
// mean of its other samples, around a centre line per channel. Sizes below 1 give an empty path; a
// format not listed below, or data shorter than the header, gives one flat line.
BezierPath ZezazSound::waveform(float x0, float y0, float width, float height, float flatLength) const {
    BezierPath path;
    if (!(width >= 1) || !(height >= 1))
        return path;
    bool stereo = _soundType == 1;
    int channels = stereo ? 2 : 1;
    // At height 40 and y0 0 the centre is 19.5 for mono, and 9.5 and 28.5 for stereo.
    float centre = (stereo ? height / 4 : height / 2) - 0.5f;
    float centres[2] = {centre + y0, 3 * centre + y0};
    bool aiff = _soundFormat == 0 || _soundFormat == 1 || _soundFormat == 3;
    if (!aiff || _soundData.size() < kAIFFHeader) {
        path.moveToPoint({x0, centres[0]});
        path.lineToPoint({x0 + flatLength, centres[0]});
        return path;
    }
    // 8-bit AIFF samples (uncompressed 8-bit sounds) are shown at the scale of 16-bit ones.
    int sampleBytes = _soundFormat == 3 && _soundSize == 0 ? 1 : 2;
    const uint8_t *samples = _soundData.data() + kAIFFHeader;
    int64_t total = static_cast<int64_t>(_soundData.size() - kAIFFHeader) / sampleBytes;
    int64_t frames = total / channels;
    auto perColumn = static_cast<int64_t>(static_cast<double>(frames) / width);
    // Sample units per pixel; a stereo channel has half the height, so its scale doubles. The
    // minimum of 1 keeps great heights from dividing by zero.
    int64_t scale = std::max<int64_t>(1, static_cast<int64_t>((stereo ? 65536.0 : 32768.0) / height));
    auto sampleAt = [&](int64_t i) {
        if (sampleBytes == 1)
            return static_cast<int>(static_cast<int8_t>(samples[i])) * 256;
        // High byte first, as AIFFData wrote them.
        return static_cast<int>(static_cast<int16_t>(samples[2 * i] << 8 | samples[2 * i + 1]));
    };
    // With fewer frames than columns perColumn is 0, and j < width is what ends the loop. With 27
    // frames or fewer no column is drawn.
    for (int64_t j = 0; j * perColumn < frames - 27 && j < width; j++) {
        float x = x0 + static_cast<float>(j);
        for (int ch = 0; ch < channels; ch++) {
            int64_t positive = 0, positiveCount = 0, negative = 0, negativeCount = 0;
            for (int64_t f = j * perColumn; f < j * perColumn + perColumn && f < frames; f++) {
                int s = sampleAt(f * channels + ch);
                if (s > 0) {
                    positive += s;
                    positiveCount++;
                } else {
                    negative += s;
                    negativeCount++;
                }
            }
            int64_t up = positiveCount ? positive / (scale * positiveCount) : 0;
            int64_t down = negativeCount ? negative / (scale * negativeCount) : 0;
            // Mono at height 64 has scale 512 and centre 31.5: means of 5120 and -2560 give up 10
            // and down -5, so the segment runs from 21.5 to 37.5. The added 1 keeps silence
            // visible.
            Point start{x, centres[ch] - static_cast<float>(up)};
            path.moveToPoint(start);
            path.lineToPoint({start.x, start.y + static_cast<float>(up - down + 1)});
        }
    }
    return path;
}
