#include "model/DoABC.h"

#include "platform/Log.h"
#include "platform/PlatformException.h"
#include "platform/StringEncoding.h"

DoABC::DoABC(int type, int version, SWFData &data) : SWFTag(type, version, data) {
    if (type == 72 || type == 82) {
        _minimumFileFormat = 9;
        loadDataRepresentation(data);
    }
}

std::unique_ptr<SWFTag> DoABC::copy() const {
    return std::make_unique<DoABC>(_type, _version);
}

void DoABC::loadDataRepresentation(SWFData &data) {
    _abcFile.reset();
    try {
        if (_type == 82) {
            _flags = data.readUI32();
            auto name = data.readString();
            if (!name)
                throw RangeException("no name");
            _name = decodeUTF8Lossy(*name);
        }
        _abcFile = std::make_unique<ABCFile>(_version, data.read(data.remaining()));
    } catch (const PlatformException &e) {
        _abcFile.reset();
        logMessage("DoABC: the byte code could not be read: " + std::string(e.what()));
    }
}
