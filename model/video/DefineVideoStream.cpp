#include "model/video/DefineVideoStream.h"

#include "model/TagCode.h"

DefineVideoStream::DefineVideoStream(int type, int version, SWFData &data) : SWFSymbol(type, version, data) {
    if (type == TagCode::DefineVideoStream)
        loadDataRepresentation(data);
}

std::unique_ptr<SWFTag> DefineVideoStream::copy() const {
    return std::make_unique<DefineVideoStream>(_type, _version);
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

void DefineVideoStream::addVideoFrame(std::shared_ptr<VideoFrame> frame) {
    if (frame)
        _videoFrames.push_back(std::move(frame));
}
