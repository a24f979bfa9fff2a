/*
 * Splits a frame's body into a 16-bit stream ID, a 16-bit frame number and a copy of all remaining
 * bytes.
 */
#include "model/video/VideoFrame.h"

#include "model/TagCode.h"

VideoFrame::VideoFrame(int type, int version, SWFData &data) : CopyableTag(type, version, data) {
    if (type == TagCode::VideoFrame)
        loadDataRepresentation(data);
}

void VideoFrame::loadDataRepresentation(SWFData &data) {
    data.setPosition(0);
    _streamID = data.readUI16();
    _frameNum = data.readUI16();
    _videoData = data.read(data.remaining()).copyBytes();
}
