#pragma once

#include "model/io/SWFData.h"
#include "platform/BezierPath.h"
#include "platform/BitmapImageRep.h"
#include "platform/Bytes.h"
#include "platform/Color.h"
#include "platform/Geometry.h"

#include <cstdint>
#include <optional>
#include <string>

// The playable form of one SWF sound: ADPCM, G.711 and uncompressed sounds as AIFF files, MP3 sounds as their
// frames, other formats as they came. A stream sound starts empty and collects MP3 frames until end().
class ZezazSound {
public:
    // With data, the playable bytes are made at once; without, an empty stream sound is started.
    ZezazSound(const std::optional<SWFData> &data, int format, int rate, int size, int type, uint32_t sampleCount);

    void appendData(ByteView bytes, uint32_t sampleCount);
    void end() {}

    [[nodiscard]] const Bytes &soundData() const { return _soundData; }
    [[nodiscard]] int soundFormat() const { return _soundFormat; }
    // The rate in Hz; 0 for a rate code outside 0 to 3.
    [[nodiscard]] int soundRate() const;
    [[nodiscard]] int soundSize() const { return _soundSize; }
    [[nodiscard]] int soundType() const { return _soundType; }
    [[nodiscard]] uint32_t soundSampleCount() const { return _soundSampleCount; }
    [[nodiscard]] int adpcmCodeSize() const { return _adpcmCodeSize; }
    // The name of a format for sentences: "G.711 A-law", "Nellymoser", "Speex".
    [[nodiscard]] static std::string formatName(int format);
    // Whether soundData() is an AIFF or MP3 file rather than the codes as they came.
    [[nodiscard]] bool isDecoded() const;
    // Why the sound cannot be exported, naming its format; empty when it can.
    [[nodiscard]] std::string exportRefusal() const;

    // 16-bit little-endian samples, interleaved by channel, of at most sampleCount frames.
    Bytes adpcmDecode(SWFData &data, uint32_t sampleCount);
    // An AIFF file of the sample bytes: 8-bit ones are turned from unsigned to signed, 16-bit ones from
    // little- to big-endian. Its frame count is that of the samples written.
    static Bytes AIFFData(int channels, int sampleSize, int soundRate, ByteView samples);
    // The ten bytes of an IEEE 754 extended-precision number, big-endian.
    static void appendExtended(double value, Bytes &out);

    // A clear image of that size (whole pixels) with the waveform stroked in previewStrokeColor; none for a
    // size below 1.
    [[nodiscard]] std::optional<BitmapImageRep> previewWithSize(Size size) const;
    // The waveform in the coordinates of that image, origin at the lower left; nothing for a size below 1.
    [[nodiscard]] BezierPath previewPathWithSize(Size size) const;
    [[nodiscard]] static Color previewStrokeColor() { return Color::colorWithDeviceRed(0.6f, 0.7f, 1.0f, 1.0f); }
    // The waveform laid into a rectangle, as the timeline's sound cells draw it.
    [[nodiscard]] BezierPath previewPathWithRect(const Rect &rect) const;

private:
    Bytes initData(SWFData &data);
    // The waveform with its first column at x0 and its bands raised by y0; a flat line is flatLength long.
    [[nodiscard]] BezierPath waveform(float x0, float y0, float width, float height, float flatLength) const;

    int32_t _soundFormat;
    int32_t _soundRate;
    int32_t _soundSize;
    int32_t _soundType;
    uint32_t _soundSampleCount;
    int32_t _adpcmCodeSize = 0;
    Bytes _soundData;
};
