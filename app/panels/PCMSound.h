#pragma once

#include "platform/Bytes.h"

#include <optional>

// Interleaved PCM samples in the machine's byte order, as an audio output takes them: what the library panel
// plays of a sound's AIFF file.
struct PCMSound {
    enum class SampleFormat { UInt8, Int16, Int32, Float };

    int channels = 0;
    int sampleRate = 0;
    SampleFormat format = SampleFormat::Int16;
    Bytes samples;

    [[nodiscard]] static int bytesPerSample(SampleFormat format);
    [[nodiscard]] int bytesPerFrame() const { return channels * bytesPerSample(format); }
    [[nodiscard]] size_t frameCount() const;

    // The samples of an AIFF file: 16-bit big-endian ones become Int16 of the machine's order, signed 8-bit
    // ones UInt8 (shifted by 128). None for a file that is no AIFF with 8- or 16-bit samples, or whose chunks
    // run past its end; a sound data chunk longer than the frames it announces is cut to them.
    [[nodiscard]] static std::optional<PCMSound> fromAIFF(ByteView file);

    // The same sound for an output that takes only another layout: channels mixed or repeated, the rate
    // changed by linear interpolation, the samples rescaled. None when the target or the result is unusable.
    [[nodiscard]] std::optional<PCMSound> convertedTo(int channels, int sampleRate, SampleFormat format) const;
};
