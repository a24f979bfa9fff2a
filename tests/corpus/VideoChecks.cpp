// The embedded video streams of each loaded movie, written out as FLV files.
#include "corpus/CorpusSweep.h"
#include "model/video/DefineVideoStream.h"
#include "model/video/FLVFile.h"
#include "model/video/VideoFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Takes n bytes starting at at, most significant first: 00 01 02 with n = 3 gives 258. With n
// above 4 the first bytes would be shifted out of the result.
uint32_t readBig(const Bytes &bytes, size_t at, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v = v << 8 | bytes.at(at + i);
    return v;
}

// Reads an FLV file back and checks it against the frames it was made from.
void checkFLV(const Bytes &flv, const DefineVideoStream &stream, float frameRate) {
    const auto &frames = stream.videoFrames();
    // Nine header bytes and the four-byte size before the first tag make 13, the whole length of a
    // file without frames. A failed assertion leaves only this function; the caller goes on with
    // its next stream.
    ASSERT_GE(flv.size(), 13u);
    EXPECT_EQ(Bytes(flv.begin(), flv.begin() + 4), (Bytes{'F', 'L', 'V', 1}));
    // The flag byte announces video alone, and nothing for a stream without frames.
    EXPECT_EQ(flv[4], frames.empty() ? 0 : 1);
    EXPECT_EQ(readBig(flv, 5, 4), 9u);
    EXPECT_EQ(readBig(flv, 9, 4), 0u);
    // The VP6 codecs put one more byte between the codec byte and the frame's data, which moves
    // the payload and adds to the tag's size.
    bool vp6 = stream.codecID() == 4 || stream.codecID() == 5;
    double spacing = frameRate > 0 ? 1000.0 / frameRate : 83.0;
    size_t at = 13;
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const Bytes &videoData = frames[i]->videoData();
        ASSERT_LE(at + 11, flv.size());
        EXPECT_EQ(flv[at], 9);
        uint32_t dataSize = readBig(flv, at + 1, 3);
        EXPECT_EQ(dataSize, videoData.size() + 1 + (vp6 ? 1 : 0));
        // The low 24 bits come first; the top eight follow in a byte of their own.
        uint32_t timestamp = readBig(flv, at + 4, 3) | static_cast<uint32_t>(flv[at + 7]) << 24;
        // The product is rounded, not each step, so late frames do not drift: at 24 frames a
        // second the first three stand at 0, 42 and 83 ms.
        EXPECT_EQ(timestamp, static_cast<uint32_t>(std::lround(static_cast<double>(i) * spacing)));
        EXPECT_EQ(readBig(flv, at + 8, 3), 0u);
        int frameType = flv[at + 11] >> 4;
        EXPECT_EQ(flv[at + 11] & 0x0F, stream.codecID());
        EXPECT_TRUE(frameType >= 1 && frameType <= 3) << frameType;
        if (i == 0) {
            EXPECT_EQ(frameType, 1);
        }
        size_t payload = at + 12 + (vp6 ? 1 : 0);
        ASSERT_LE(at + 11 + dataSize + 4, flv.size());
        EXPECT_TRUE(std::equal(videoData.begin(), videoData.end(), flv.begin() + static_cast<ptrdiff_t>(payload)));
        // For a VP6 frame of 100 bytes dataSize is 102, the trailing size 113, and the next tag
        // starts 117 bytes after this one.
        at += 11 + dataSize;
        EXPECT_EQ(readBig(flv, at, 4), dataSize + 11);
        at += 4;
    }
    EXPECT_EQ(at, flv.size());
}

// Every stream writes an FLV file that reads back as its frames at the movie's rate.
CORPUS_CHECK(VideoStreamsWriteReadableFLV, "players/from_gnash/misc-ming.all/Video-EmbedSquareTest/test.swf") {
    if (!movie.movie)
        return 0;
    int streamsWithFrames = 0;
    for (const auto &stream : movie.objectsOf<DefineVideoStream>()) {
        SCOPED_TRACE("stream " + std::to_string(stream->ID()));
        float frameRate = movie.movie->frameRate();
        checkFLV(FLVFile(*stream, frameRate).dataRepresentation(), *stream, frameRate);
        // Adds one for a stream with frames; an empty one is still checked above, as a bare
        // header.
        streamsWithFrames += !stream->videoFrames().empty();
    }
    return streamsWithFrames;
}

// Every stream that the movie's frame tags name holds those frames, whatever its ID (0 included), and its FLV
// file starts with a video tag.
CORPUS_CHECK(VideoFramesReachTheStreamTheyName, "players/visual/video/vp6_dispsize/test.swf") {
    if (!movie.movie)
        return 0;
    std::map<int, std::vector<const VideoFrame *>> named;
    for (const auto &frame : movie.objectsOf<VideoFrame>())
        named[frame->streamID()].push_back(frame.get());
    int streams = 0;
    for (const auto &[ID, frames] : named) {
        // An ID whose definition is no video stream fails the cast and is not counted.
        auto *stream = dynamic_cast<const DefineVideoStream *>(movie.movie->definitionWithID(ID));
        if (!stream)
            continue;
        SCOPED_TRACE("stream " + std::to_string(ID));
        ++streams;
        std::vector<const VideoFrame *> held;
        for (const auto &frame : stream->videoFrames())
            held.push_back(frame.get());
        // Compares addresses: the stream must hold the very tag objects found in the movie, not
        // equal copies.
        for (const VideoFrame *frame : frames)
            EXPECT_NE(std::find(held.begin(), held.end(), frame), held.end()) << "a frame tag is not in its stream";
        Bytes flv = FLVFile(*stream, movie.movie->frameRate()).dataRepresentation();
        EXPECT_TRUE(flv.size() > 13 && flv[13] == 9) << "the file starts with no video tag";
    }
    return streams;
}

} // namespace
