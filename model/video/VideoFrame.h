#pragma once

#include "model/SWFTag.h"

// The compressed data of one frame of an embedded video stream; written back from its raw body.
class VideoFrame : public CopyableTag<VideoFrame, SWFTag> {
public:
    using CopyableTag::CopyableTag;
    VideoFrame(int type, int version, SWFData &data);

    void loadDataRepresentation(SWFData &data) override;

    [[nodiscard]] int streamID() const { return _streamID; }
    [[nodiscard]] int frameNum() const { return _frameNum; }
    [[nodiscard]] const Bytes &videoData() const { return _videoData; }

private:
    int _streamID = 0;
    int _frameNum = 0;
    Bytes _videoData;
};
