/*
 * Builds tag bodies byte by byte, parses them into DefineVideoStream, VideoFrame and
 * DefineQuicktime, and compares fields and rewritten bytes. The FLVFile tests fill a stream
 * through makeStream, makeFrame and addVideoFrame, then hand it to FLVFile with a frame rate. They
 * check either the whole byte output or the timestamp, frame type and payload of single tags.
 */
#include "TestBytes.h"
#include "model/video/DefineQuicktime.h"
#include "model/video/DefineVideoStream.h"
#include "model/video/FLVFile.h"
#include "platform/PlatformException.h"

#include <gtest/gtest.h>

namespace {

// The body holds ID 1, a frame count of 0, width, height, a flags byte of 0 and the codec,
// two-byte values low byte first: width 320 becomes 0x40, 0x01. The count stays 0 however many
// frames a test adds, so the FLV expectations rest on the added frames.
DefineVideoStream makeStream(int codecID, int width = 320, int height = 240) {
    SWFData body(Bytes{0x01, 0x00, 0x00, 0x00, static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
                       static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8), 0x00,
                       static_cast<uint8_t>(codecID)});
    return DefineVideoStream(60, 8, body);
}

std::shared_ptr<VideoFrame> makeFrame(int frameNum, Bytes videoData) {
    Bytes body = {0x01, 0x00, static_cast<uint8_t>(frameNum), static_cast<uint8_t>(frameNum >> 8)};
    body.insert(body.end(), videoData.begin(), videoData.end());
    SWFData data(body);
    return std::make_shared<VideoFrame>(61, 8, data);
}

} // namespace

TEST(VideoTags, StreamQuicktimeAndFrameRead) {
    Bytes streamBody = {0x05, 0x00, 0x0A, 0x00, 0x40, 0x01, 0xF0, 0x00, 0x00, 0x02};
    SWFData data(streamBody);
    DefineVideoStream stream(60, 6, data);
    EXPECT_EQ(stream.ID(), 5);
    EXPECT_EQ(stream.numFrames(), 10);
    EXPECT_EQ(stream.width(), 320);
    EXPECT_EQ(stream.height(), 240);
    EXPECT_EQ(stream.flags(), 0);
    EXPECT_EQ(stream.codecID(), 2);
    EXPECT_EQ(stream.dataRepresentation(), streamBody);
    EXPECT_EQ(stream.icon(), "video.tif");

    SWFData frameBody(Bytes{0x05, 0x00, 0x03, 0x00});
    VideoFrame frame(61, 6, frameBody);
    EXPECT_EQ(frame.streamID(), 5);
    EXPECT_EQ(frame.frameNum(), 3);
    EXPECT_TRUE(frame.videoData().empty());

    Bytes movieBody = {0x07, 0x00, 'm', '.', 'm', 'o', 'v', 0x00};
    SWFData quicktimeData(movieBody);
    DefineQuicktime quicktime(38, 6, quicktimeData);
    EXPECT_EQ(quicktime.ID(), 7);
    EXPECT_EQ(quicktime.dataRepresentation(), movieBody);
}

// The first body stops halfway through the width and the second halfway through the frame number,
// so the constructors themselves must throw.
TEST(VideoTags, ShortBodiesRaise) {
    SWFData stream(Bytes{0x05, 0x00, 0x0A, 0x00, 0x40});
    EXPECT_THROW(DefineVideoStream(60, 6, stream), RangeException);
    SWFData frame(Bytes{0x05, 0x00, 0x03});
    EXPECT_THROW(VideoFrame(61, 6, frame), RangeException);
}

TEST(FLVFile, TwoFramesAtTheDefaultSpacing) {
    DefineVideoStream stream = makeStream(2);
    stream.addVideoFrame(makeFrame(0, Bytes(10, 0xAA)));
    // A null frame leaves no tag and takes no time slot: the next frame still gets 83 ms, the time
    // of index 1.
    stream.addVideoFrame(nullptr);
    stream.addVideoFrame(makeFrame(1, Bytes(5, 0xBB)));
    // The data size counts the type-and-codec byte: 10 + 1 = 0x0B. The four bytes after a tag give
    // its length with the 11-byte tag header, so 11 + 11 = 0x16 and 11 + 6 = 0x11. 0x12 is frame
    // type 1 with codec 2, and 0x22 is type 2; the filler holds no picture start code, so position
    // decides the type.
    Bytes expected = concat({{0x46, 0x4C, 0x56, 0x01, 0x01, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x00},
                             {0x09, 0x00, 0x00, 0x0B, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x12},
                             Bytes(10, 0xAA),
                             {0x00, 0x00, 0x00, 0x16},
                             {0x09, 0x00, 0x00, 0x06, 0x00, 0x00, 0x53, 0x00, 0x00, 0x00, 0x00, 0x22},
                             Bytes(5, 0xBB),
                             {0x00, 0x00, 0x00, 0x11}});
    EXPECT_EQ(FLVFile(stream, 0).dataRepresentation(), expected);
}

TEST(FLVFile, StreamWithoutFramesIsTheHeaderAlone) {
    EXPECT_EQ(FLVFile(makeStream(2), 12).dataRepresentation(),
              (Bytes{0x46, 0x4C, 0x56, 0x01, 0x00, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x00}));
}

TEST(FLVFile, TimestampsFollowTheFrameRate) {
    // A rate of 0 uses a fixed 83 ms, giving 166 for index 2, while a rate of 12 rounds 2000 / 12
    // = 166.67 to 167. In the last row 66 * 256000 = 16896000 ms, which is 2^24 + 0x01D000.
    struct Case {
        float rate;
        size_t frame;
        int timestamp;
        int extended;
    } cases[] = {
        {0, 2, 166, 0},
        {12, 1, 83, 0},
        {12, 2, 167, 0},
        {25, 3, 120, 0},
        {30, 1, 33, 0},
        // 66 frames at 1/256 frame per second pass 2^24 ms: the high byte goes in the extension.
        {1.0f / 256, 66, 0x01D000, 1},
    };
    for (const auto &c : cases) {
        DefineVideoStream stream = makeStream(3);
        // Frame numbers out of order: the file keeps the order of arrival.
        for (size_t i = 0; i <= c.frame; ++i)
            stream.addVideoFrame(makeFrame(static_cast<int>(c.frame - i), {}));
        FLVFile flv(stream, c.rate);
        const FLVTag &tag = flv.flvTags().at(c.frame);
        EXPECT_EQ(tag.timestamp(), c.timestamp) << "rate " << c.rate << " frame " << c.frame;
        EXPECT_EQ(tag.timestampExtended(), c.extended) << "rate " << c.rate << " frame " << c.frame;
        EXPECT_EQ(tag.dataSize(), 1);
    }
}

TEST(FLVFile, FrameTypeFromCodecData) {
    // Codec 2 is read bit by bit: 17 bits of start code, 13 skipped, 3 of size code, then 2 of
    // type, which is returned plus one. In 0x80, 0x01, 0x20 the size code is 010 and the type 01,
    // hence 2. Size code 000 is followed by 16 bits of dimensions and 001 by 32. Codecs 3 and 6
    // use the high half of the first byte, codec 4 its top bit, and codec 5 that bit after three
    // bytes.
    struct Case {
        int codec;
        Bytes data;
        std::optional<int> frameType;
    } cases[] = {
        {2, {0x00, 0x00, 0x80, 0x01, 0x00}, 1},
        {2, {0x00, 0x00, 0x80, 0x01, 0x20}, 2},
        {2, {0x00, 0x00, 0x80, 0x01, 0x40}, 3},
        // Custom picture sizes of 8 and 16 bits come before the picture type.
        {2, {0x00, 0x00, 0x80, 0x00, 0x7F, 0xFF, 0xA0}, 2},
        {2, {0x00, 0x00, 0x80, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xA0}, 2},
        {2, {0x00, 0x01, 0x80, 0x01, 0x00}, std::nullopt}, // no picture start code
        {2, {0x00, 0x00, 0x80}, std::nullopt},
        {3, {0x13}, 1},
        {3, {0x23}, 2},
        {6, {0x26}, 2},
        {3, {0x33}, std::nullopt},
        {3, {}, std::nullopt},
        {4, {0x00, 0x46}, 1},
        {4, {0x80}, 2},
        {5, {0x00, 0x00, 0x10, 0x80}, 2},
        {5, {0x00, 0x00, 0x10, 0x00}, 1},
        {5, {0x00, 0x00, 0x10}, std::nullopt},
        {7, {0x17}, std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FLVFile::frameTypeForVideoData(c.codec, c.data), c.frameType)
            << "codec " << c.codec << " first byte " << (c.data.empty() ? -1 : c.data[0]);
    }
}

TEST(FLVFile, LaterKeyFramesAreMarked) {
    DefineVideoStream stream = makeStream(3);
    for (uint8_t first : {0x13, 0x23, 0x13, 0x23})
        stream.addVideoFrame(makeFrame(0, {first}));
    FLVFile flv(stream, 12);
    std::vector<int> types;
    for (const auto &tag : flv.flvTags())
        types.push_back(tag.frameType());
    EXPECT_EQ(types, (std::vector<int>{1, 2, 1, 2}));
}

// The adjustment byte holds coded minus display size, width in the high half and height in the
// low: 320 - 318 = 2 and 240 - 236 = 4 give 0x24. A key frame sets it and the inter frames after
// it repeat it; before the first key frame it is 0.
TEST(FLVFile, VP6FramesCarryTheSizeAdjustment) {
    // Key frames: intra mode, version byte 0x46 (no partition offset) or marker set (a two-byte offset first),
    // then macroblock rows and columns: 15 x 20 codes 320 x 240.
    Bytes key = {0x00, 0x46, 0x0F, 0x14, 0x0F, 0x14};
    Bytes keyWithOffset = {0x01, 0x46, 0x00, 0x00, 0x0F, 0x14, 0x0F, 0x14};
    Bytes inter = {0x80, 0x00};
    struct Case {
        int codec;
        int width, height;
        std::vector<Bytes> frames;
        std::vector<uint8_t> adjustments;
    } cases[] = {
        {4, 320, 240, {key, inter}, {0x00, 0x00}},
        {4, 318, 236, {key, inter, keyWithOffset}, {0x24, 0x24, 0x24}},
        {4, 318, 236, {inter, key}, {0x00, 0x24}},
        // The coded size smaller than the display size cannot be said in four bits: the last value stays.
        {4, 330, 240, {key}, {0x00}},
        {5, 310, 239, {concat({{0x00, 0x00, 0x06}, key}), concat({{0x00, 0x00, 0x02}, inter})}, {0xA1, 0xA1}},
    };
    for (const auto &c : cases) {
        DefineVideoStream stream = makeStream(c.codec, c.width, c.height);
        for (const auto &frame : c.frames)
            stream.addVideoFrame(makeFrame(0, frame));
        FLVFile flv(stream, 12);
        for (size_t i = 0; i < c.frames.size(); ++i) {
            const FLVTag &tag = flv.flvTags().at(i);
            EXPECT_EQ(tag.data(), concat({{c.adjustments[i]}, c.frames[i]})) << "codec " << c.codec << " frame " << i;
            // The two extra bytes are the type-and-codec byte, which tag.data() leaves out, and
            // the adjustment, which it includes.
            EXPECT_EQ(tag.dataSize(), static_cast<int>(c.frames[i].size()) + 2);
        }
    }
}
