/*
 * Turns the frames of a video stream into FLV tags and serialises them as one file. Loading walks
 * the frames in order, derives each timestamp from the index, reads the frame type out of the
 * codec data and puts a size byte before VP6 payloads. Writing emits the file header, then each
 * tag followed by its length. Loading comes before writing, since it sets the video flag and fills
 * the tag list.
 */
#include "model/video/FLVFile.h"

#include "model/io/SWFData.h"
#include "model/video/DefineVideoStream.h"
#include "platform/PlatformException.h"

#include <algorithm>
#include <cmath>

namespace {

enum VideoCodec { kH263 = 2, kScreenVideo = 3, kVP6 = 4, kVP6Alpha = 5, kScreenVideo2 = 6 };
enum FLVFrameType { kKeyFrame = 1, kInterFrame = 2, kDisposableFrame = 3 };

// Where the VP6 frame header starts: the alpha variant puts a UI24 alpha offset before it.
size_t vp6HeaderOffset(int codecID) {
    return codecID == kVP6Alpha ? 3 : 0;
}

// Reads the picture header bit by bit up to the picture type. A wrong start code, or a
// RangeException while reading, gives no value.
std::optional<int> h263FrameType(ByteView videoData) {
    // The picture header lies within the first nine bytes.
    SWFData bits(videoData.first(std::min<size_t>(videoData.size(), 9)));
    try {
        if (bits.readUBits(17) != 1)
            return std::nullopt;
        bits.readUBits(5 + 8); // version, temporal reference
        // Codes 0 and 1 are followed by explicit dimensions of 16 or 32 bits, which must be
        // skipped to reach the picture type. The longest case is 17 + 13 + 3 + 32 + 2 = 67 bits,
        // hence nine bytes.
        switch (bits.readUBits(3)) {
        case 0:
            bits.readUBits(16);
            break;
        case 1:
            bits.readUBits(32);
            break;
        default:
            break;
        }
        static constexpr int kPictureTypes[] = {kKeyFrame, kInterFrame, kDisposableFrame};
        uint32_t pictureType = bits.readUBits(2);
        // Two bits can also hold 3, which has no entry in the table and gives no value.
        if (pictureType < 3)
            return kPictureTypes[pictureType];
    } catch (const RangeException &) {
    }
    return std::nullopt;
}

} // namespace

FLVFile::FLVFile(const DefineVideoStream &stream, float frameRate) {
    loadDefineVideoStream(stream, frameRate);
}

std::optional<int> FLVFile::frameTypeForVideoData(int codecID, ByteView videoData) {
    switch (codecID) {
    case kH263:
        return h263FrameType(videoData);
    case kScreenVideo:
    case kScreenVideo2:
        if (!videoData.empty()) {
            // The frame type is in the high four bits: a first byte of 0x13 gives 1, a key frame.
            int frameType = videoData[0] >> 4;
            if (frameType == kKeyFrame || frameType == kInterFrame)
                return frameType;
        }
        return std::nullopt;
    case kVP6:
    case kVP6Alpha: {
        size_t at = vp6HeaderOffset(codecID);
        if (videoData.size() <= at)
            return std::nullopt;
        // A set top bit in the first header byte marks an inter frame.
        return (videoData[at] & 0x80) ? kInterFrame : kKeyFrame;
    }
    default:
        return std::nullopt;
    }
}

std::optional<uint8_t> FLVFile::vp6SizeAdjustment(int codecID, ByteView videoData, int width, int height) {
    if (codecID != kVP6 && codecID != kVP6Alpha)
        return std::nullopt;
    size_t at = vp6HeaderOffset(codecID);
    // Inter frames carry no dimensions, so they end here along with data too short for the two
    // fixed header bytes.
    if (videoData.size() < at + 2 || (videoData[at] & 0x80))
        return std::nullopt;
    bool marker = videoData[at] & 0x01;
    int version2 = (videoData[at + 1] >> 1) & 0x03;
    // A second partition offset sits before the macroblock counts in these variants.
    size_t dims = at + 2 + ((marker || version2 == 0) ? 2 : 0);
    if (videoData.size() < dims + 2)
        return std::nullopt;
    // Sizes are coded in macroblocks of 16 pixels. With 15 rows and 20 columns the coded size is
    // 320 by 240; for a display size of 310 by 236, dx is 10 and dy is 4, so the result is 0xA4.
    int codedHeight = videoData[dims] * 16;
    int codedWidth = videoData[dims + 1] * 16;
    int dx = codedWidth - width;
    int dy = codedHeight - height;
    // Each excess has to fit in four bits, so a larger or negative one gives no value.
    if (dx < 0 || dx > 15 || dy < 0 || dy > 15)
        return std::nullopt;
    return static_cast<uint8_t>(dx << 4 | dy);
}

void FLVFile::loadDefineVideoStream(const DefineVideoStream &stream, float frameRate) {
    const auto &frames = stream.videoFrames();
    int codecID = stream.codecID();
    if (frames.empty())
        return;
    _typeFlagsVideo = true;
    // Multiplying the index by an unrounded duration keeps rounding errors from adding up: at 12
    // frames per second, frame 3 is stamped 250 ms, not 3 times 83.
    double frameDuration = frameRate > 0 ? 1000.0 / frameRate : 83.0;
    uint8_t adjustment = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        const Bytes &videoData = frames[i]->videoData();
        FLVTag tag;
        // The type has to be set before setData, which computes the data size only for audio and
        // video tags.
        tag.setTagType(FLVTag::kVideo);
        // The low 24 bits go in the timestamp, the high 8 in its extension.
        auto timestamp = static_cast<uint32_t>(std::lround(static_cast<double>(i) * frameDuration));
        tag.setTimestamp(static_cast<int>(timestamp & 0xFFFFFF));
        tag.setTimestampExtended(static_cast<int>(timestamp >> 24 & 0xFF));
        tag.setStreamID(0);
        // When the codec data gives no type, the first frame counts as a key frame and later ones
        // as inter frames.
        tag.setFrameType(frameTypeForVideoData(codecID, videoData).value_or(i == 0 ? kKeyFrame : kInterFrame));
        tag.setCodecID(codecID);
        if (codecID == kVP6 || codecID == kVP6Alpha) {
            // Inter frames keep the size of the last key frame.
            adjustment = vp6SizeAdjustment(codecID, videoData, stream.width(), stream.height()).value_or(adjustment);
            Bytes payload;
            payload.reserve(videoData.size() + 1);
            // The size byte goes into the payload itself, so setData counts it in the data size.
            payload.push_back(adjustment);
            payload.insert(payload.end(), videoData.begin(), videoData.end());
            tag.setData(std::move(payload));
        } else {
            tag.setData(videoData);
        }
        _flvTags.push_back(std::move(tag));
    }
}

Bytes FLVFile::dataRepresentation() const {
    // After the signature come the version, the flags (4 for audio, 1 for video), the header
    // length 9 in four bytes, and a zero length standing for the tag before the first.
    Bytes out = {'F',
                 'L',
                 'V',
                 static_cast<uint8_t>(_version),
                 static_cast<uint8_t>(_typeFlagsAudio * 4 + _typeFlagsVideo),
                 0,
                 0,
                 0,
                 9,
                 0,
                 0,
                 0,
                 0};
    for (const FLVTag &tag : _flvTags) {
        Bytes bytes = tag.dataRepresentation();
        out.insert(out.end(), bytes.begin(), bytes.end());
        // The trailing length covers the 11-byte tag header and the data, but not these four
        // bytes.
        auto size = static_cast<uint32_t>(tag.length());
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<uint8_t>(size >> shift));
    }
    return out;
}
