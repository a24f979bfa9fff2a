/*
 * Reads the optional flags and name, then hands the rest of the body to ABCFile. A
 * PlatformException ends in a log line, not in the caller.
 */
#include "model/DoABC.h"

#include "model/TagCode.h"
#include "platform/Log.h"
#include "platform/PlatformException.h"
#include "platform/StringEncoding.h"

DoABC::DoABC(int type, int version, SWFData &data) : CopyableTag(type, version, data) {
    if (type == TagCode::DoABCDefine || type == TagCode::DoABC) {
        _minimumFileFormat = tagMinimumVersion(type);
        loadDataRepresentation(data);
    }
}

void DoABC::loadDataRepresentation(SWFData &data) {
    // Dropping the old file first keeps a repeated load from leaving a stale parse.
    _abcFile.reset();
    try {
        if (_type == TagCode::DoABC) {
            _flags = data.readUI32();
            auto name = data.readString();
            if (!name)
                throw RangeException("no name");
            _name = decodeUTF8Lossy(*name);
        }
        // Takes all that remains, so the flags and name must be consumed before it. If this
        // throws, they keep their new values.
        _abcFile = std::make_unique<ABCFile>(_version, data.read(data.remaining()));
    } catch (const PlatformException &e) {
        _abcFile.reset();
        logMessage("DoABC: the byte code could not be read: " + std::string(e.what()));
    }
}
