#pragma once

#include "model/SWFSymbol.h"
#include "model/video/VideoFrame.h"

#include <memory>
#include <vector>

// An embedded video stream: a library definition that collects its frames, written back from its raw body.
class DefineVideoStream : public CopyableTag<DefineVideoStream, SWFSymbol> {
public:
    using CopyableTag::CopyableTag;
    DefineVideoStream(int type, int version, SWFData &data);

    void loadDataRepresentation(SWFData &data) override;
    // The frame is shared with the tag list that holds it; no frame is ignored.
    void addVideoFrame(std::shared_ptr<VideoFrame> frame);

    [[nodiscard]] int numFrames() const { return _numFrames; }
    [[nodiscard]] int width() const { return _width; }
    [[nodiscard]] int height() const { return _height; }
    [[nodiscard]] int flags() const { return _flags; }
    [[nodiscard]] int codecID() const { return _codecID; }
    [[nodiscard]] const std::vector<std::shared_ptr<VideoFrame>> &videoFrames() const { return _videoFrames; }
    [[nodiscard]] std::string icon() const override { return "video.tif"; }

private:
    int _numFrames = 0;
    int _width = 0;
    int _height = 0;
    int _flags = 0;
    int _codecID = 0;
    std::vector<std::shared_ptr<VideoFrame>> _videoFrames;
};
