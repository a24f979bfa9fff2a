/*
 * Parses the fixed header fields of a stream from its body and collects the frames handed to it.
 */
#include "model/video/DefineVideoStream.h"

#include "model/TagCode.h"

DefineVideoStream::DefineVideoStream(int type, int version, SWFData &data) : CopyableTag(type, version, data) {
    if (type == TagCode::DefineVideoStream)
        loadDataRepresentation(data);
}

void DefineVideoStream::loadDataRepresentation(SWFData &data) {
    data.setPosition(0);
    _ID = data.readUI16();
    _numFrames = data.readUI16();
    _width = data.readUI16();
    _height = data.readUI16();
    _flags = data.readUI8();
    _codecID = data.readUI8();
}

// The order of the calls matters: FLVFile derives each timestamp from a frame's index here, not
// from its frameNum.
void DefineVideoStream::addVideoFrame(std::shared_ptr<VideoFrame> frame) {
    if (frame)
        _videoFrames.push_back(std::move(frame));
}
