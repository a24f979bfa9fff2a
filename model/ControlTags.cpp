/*
 * Parses the bodies of small control tags and builds them again. Background colour, frame label,
 * script limits and tab index are written from their decoded fields, so a setter's change reaches
 * the output. The protect and debugger tags write back the raw body they were read from and use a
 * fixed body only when there is none.
 */
#include "model/ControlTags.h"

#include "model/TagCode.h"
#include "model/io/MovieStrings.h"

SWFSetBackgroundColor::SWFSetBackgroundColor(int type, int version, SWFData &data) : CopyableTag(type, version) {
    _color = data.readColorWithAlpha(false);
}

Bytes SWFSetBackgroundColor::dataRepresentation() const {
    SWFMutableData out;
    out.writeColor(_color, false);
    return out.takeData();
}

FrameLabel::FrameLabel(int type, int version, SWFData &data) : CopyableTag(type, version) {
    // Another tag type leaves the name unset and the flag at 0.
    if (type != TagCode::FrameLabel)
        return;
    auto bytes = data.readString();
    if (bytes)
        _name = decodeString(*bytes, movieStringEncoding(version));
    // The anchor byte is optional, so it is read only if something follows the name.
    if (data.remaining() > 0)
        _namedAnchorFlag = data.readUI8();
}

Bytes FrameLabel::dataRepresentation() const {
    SWFMutableData out;
    out.writeString(_name, movieStringEncoding(_version));
    // Only a flag of exactly 1 is written. A label read with a trailing 0 therefore comes back one
    // byte shorter.
    if (_namedAnchorFlag == 1)
        out.writeUI8(1);
    return out.takeData();
}

SWFProtect::SWFProtect(int type, int version, SWFData &data) : CopyableTag(type, version, data) {
    // An empty body means no password, so nothing is read and the field stays unset.
    if (type == TagCode::Protect && data.length() > 0)
        _password = data.readString();
}

Bytes SWFProtect::dataRepresentation() const {
    return _data ? _data->copyBytes() : Bytes{0};
}

SWFEnableDebugger::SWFEnableDebugger(int type, int version, SWFData &data) : CopyableTag(type, version, data) {
    if (type == TagCode::EnableDebugger) {
        if (data.length() > 0)
            _password = data.readString();
    } else if (type == TagCode::EnableDebugger2) {
        // This form has a 16-bit field before the password; it is read only to move past it.
        data.readUI16();
        _password = data.readString();
    }
}

Bytes SWFEnableDebugger::dataRepresentation() const {
    if (_data)
        return _data->copyBytes();
    // Two zero bytes fill the 16-bit field and the third ends an empty password; the older form
    // needs just that last byte.
    return _type == TagCode::EnableDebugger2 ? Bytes{0, 0, 0} : Bytes{0};
}

SWFScriptLimits::SWFScriptLimits(int type, int version, SWFData &data) : CopyableTag(type, version) {
    if (type != TagCode::ScriptLimits)
        return;
    _minimumFileFormat = tagMinimumVersion(type);
    // The two values have the same width, so only the order tells them apart; it must match the
    // writer's.
    _maxRecursionDepth = data.readUI16();
    _scriptTimeoutSeconds = data.readUI16();
}

Bytes SWFScriptLimits::dataRepresentation() const {
    SWFMutableData out;
    out.writeUI16(_maxRecursionDepth);
    out.writeUI16(_scriptTimeoutSeconds);
    return out.takeData();
}

SWFSetTabIndex::SWFSetTabIndex(int type, int version, SWFData &data) : CopyableTag(type, version) {
    if (type != TagCode::SetTabIndex)
        return;
    _minimumFileFormat = tagMinimumVersion(type);
    _depth = data.readUI16();
    _tabIndex = data.readUI16();
}

Bytes SWFSetTabIndex::dataRepresentation() const {
    SWFMutableData out;
    out.writeUI16(_depth);
    out.writeUI16(_tabIndex);
    return out.takeData();
}
