#pragma once

#include "model/video/FLVTag.h"

#include <optional>
#include <vector>

class DefineVideoStream;

// A stand-alone FLV file made from one embedded video stream.
class FLVFile {
public:
    FLVFile() = default;
    // Frames are stamped 1000 / frameRate ms apart (83 ms when the rate is 0).
    FLVFile(const DefineVideoStream &stream, float frameRate);

    void loadDefineVideoStream(const DefineVideoStream &stream, float frameRate);
    [[nodiscard]] Bytes dataRepresentation() const;

    [[nodiscard]] int version() const { return _version; }
    [[nodiscard]] bool typeFlagsAudio() const { return _typeFlagsAudio; }
    [[nodiscard]] bool typeFlagsVideo() const { return _typeFlagsVideo; }
    [[nodiscard]] const std::vector<FLVTag> &flvTags() const { return _flvTags; }

    // The FLV frame type (1 key, 2 inter, 3 disposable inter) that a frame's codec data declares; no value when
    // the codec does not say or the data is too short to tell.
    [[nodiscard]] static std::optional<int> frameTypeForVideoData(int codecID, ByteView videoData);
    // The byte the FLV format puts before VP6 data: how much the coded size exceeds the display size, horizontal
    // in the high and vertical in the low four bits. No value unless the data is a VP6 key frame header.
    [[nodiscard]] static std::optional<uint8_t> vp6SizeAdjustment(int codecID, ByteView videoData, int width,
                                                                  int height);

private:
    int _version = 1;
    bool _typeFlagsAudio = false;
    bool _typeFlagsVideo = false;
    std::vector<FLVTag> _flvTags;
};
