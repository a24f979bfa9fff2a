/*
 * Turns the body of a placement tag into fields and back. The first version has a fixed layout,
 * while the later two open with presence flags that decide which fields follow, so reading and
 * writing must go through the fields in the same order. Clip actions come last and are kept both
 * as a script and as raw records, which lets them be rewritten with wider or narrower event flags.
 * When they break off early, the body as read is kept beside a fresh encoding of the fields, and
 * writing compares the two encodings to choose between original bytes and new ones.
 */
#include "model/timeline/PlaceObject.h"

#include "model/TagCode.h"
#include "model/io/MovieStrings.h"
#include "platform/PlatformException.h"
#include "script/actions/ActionScript.h"

#include <algorithm>

namespace {

// A string field: decoded in the movie's encoding, or kept as bytes when it does not decode.
void readName(SWFData &data, int version, std::optional<std::string> &name, std::optional<Bytes> *undecoded) {
    auto bytes = data.readString();
    if (!bytes)
        throw RangeException("placement string past the end");
    name = decodeString(*bytes, movieStringEncoding(version));
    // Only a caller that passes a slot gets the raw bytes, and only when decoding gave nothing.
    if (undecoded && !name)
        *undecoded = std::move(bytes);
}

} // namespace

PlaceObject::PlaceObject(int type, int version) : CopyableTag(type, version) {}

PlaceObject::PlaceObject(int type, int version, SWFData &data) : CopyableTag(type, version), _characterId(-1) {
    _minimumFileFormat = tagMinimumVersion(type);
    loadDataRepresentation(data);
}

PlaceObject::~PlaceObject() = default;

// The versions nest: every placement answers to PlaceObject, and version 3 answers to PlaceObject2
// as well. A tag of code 26 is thus a kind of 4 and of 26 but not of 70.
bool PlaceObject::isKindOfType(int type) const {
    switch (type) {
    case TagCode::PlaceObject:
        return true;
    case TagCode::PlaceObject2:
        return _type == TagCode::PlaceObject2 || _type == TagCode::PlaceObject3;
    case TagCode::PlaceObject3:
        return _type == TagCode::PlaceObject3;
    default:
        return false;
    }
}

// The raw bytes must go too, because encodedBody falls back on them whenever the name is empty;
// clearing a name would otherwise write the old one again.
void PlaceObject::setInstanceName(std::optional<std::string> name) {
    _instanceName = std::move(name);
    _undecodedName.reset();
}

void PlaceObject::loadDataRepresentation(SWFData &data) {
    if (_type == TagCode::PlaceObject) {
        _characterId = data.readUI16();
        _depth = data.readUI16();
        _transform = data.readTransform();
        // This layout has no flags, so bytes left over are the only sign that a colour transform
        // follows.
        if (data.remaining() > 0)
            _colorTransform = data.readColorTransformWithAlpha(false);
        return;
    }
    if (_type != TagCode::PlaceObject2 && _type != TagCode::PlaceObject3)
        return;
    // The flags come from the highest bit down, so these reads must keep their order. A byte of
    // 0x05, for example, sets matrix and move: a change of position for what already stands at the
    // depth.
    _placeFlagHasClipActions = data.readUBits(1);
    _placeFlagHasClipDepth = data.readUBits(1);
    _placeFlagHasName = data.readUBits(1);
    _placeFlagHasRatio = data.readUBits(1);
    _placeFlagHasColorTransform = data.readUBits(1);
    _placeFlagHasMatrix = data.readUBits(1);
    _placeFlagHasCharacter = data.readUBits(1);
    _placeFlagMove = data.readUBits(1);
    bool v3 = _type == TagCode::PlaceObject3;
    if (v3) {
        // This bit is read only to reach the next one; encodedBody writes it as zero.
        data.readUBits(1);
        _placeFlagOpaqueBackground = data.readUBits(1);
        _placeFlagHasVisible = data.readUBits(1);
        _placeFlagHasImage = data.readUBits(1);
        _placeFlagHasClassName = data.readUBits(1);
        _placeFlagHasCacheAsBitmap = data.readUBits(1);
        _placeFlagHasBlendMode = data.readUBits(1);
        _placeFlagHasFilterList = data.readUBits(1);
    }
    _depth = data.readUI16();
    if (v3 && _placeFlagHasClassName)
        readName(data, _version, _className, nullptr);
    if (_placeFlagHasCharacter)
        _characterId = data.readUI16();
    if (_placeFlagHasMatrix)
        _transform = data.readTransform();
    if (_placeFlagHasColorTransform)
        _colorTransform = data.readColorTransformWithAlpha(true);
    if (_placeFlagHasRatio)
        _ratio = data.readUI16();
    if (_placeFlagHasName)
        readName(data, _version, _instanceName, &_undecodedName);
    if (_placeFlagHasClipDepth)
        _clipDepth = data.readUI16();
    if (v3) {
        if (_placeFlagHasFilterList)
            _filterList = std::make_shared<FilterList>(data);
        if (_placeFlagHasBlendMode)
            _blendMode = data.readUI8();
        // Some writers set the cache flag and end the body before its byte.
        if (_placeFlagHasCacheAsBitmap && data.remaining() > 0)
            _bitmapCache = data.readUI8();
        if (_placeFlagHasVisible)
            _visible = data.readUI8();
        if (_placeFlagOpaqueBackground)
            _backgroundColor = data.readColorWithAlpha(true);
    }
    if (_placeFlagHasClipActions)
        loadClipActions(data);
    // This has to come after all other fields are read, because the encoding taken here is the
    // baseline that dataRepresentationForVersion later compares against to notice an edit.
    if (!_clipActionsReadWhole) {
        // The rewinding is done on a copy, which leaves the caller's reader where it stopped.
        SWFData body = data;
        body.setPosition(0);
        _bodyAsRead = body;
        _encodedWhenRead = encodedBody(_version);
    }
}

// Takes everything up to the end of the body as a block of its own, so a record whose size runs
// past the body raises here and is caught here.
void PlaceObject::loadClipActions(SWFData &data) {
    SWFData block = data.read(data.remaining());
    _clipActions = std::make_shared<ActionScript>(_version, block);
    bool wide = _version >= 6;
    auto readFlags = [&] { return wide ? block.readUI32() : static_cast<uint32_t>(block.readUI16()); };
    // Records that read whole are kept and decompiled; one that is cut or lacks its key code ends the clip actions
    // without costing the placement the fields before them.
    try {
        _clipActionsReserved = block.readUI16();
        _allEventFlags = readFlags();
        // A record with no events marks the end of the list, which is why zero flags stop the
        // loop.
        while (uint32_t flags = readFlags()) {
            uint32_t size = block.readUI32();
            int keyCode = 0;
            // The key code counts towards the record's size: a key press record of size 10 holds
            // one byte of key code and 9 bytes of actions. At size 0 the subtraction would wrap
            // round, hence the check before it.
            if (flags & KeyPressEvent) {
                if (size == 0)
                    throw RangeException("clip-action record too short for its key code");
                keyCode = block.readUI8();
                size--;
            }
            SWFData actions = block.read(size);
            _clipActionRecords.push_back({flags, keyCode, actions});
            // The record is kept even when the script does not take the event, so that a change of
            // layout can still write it.
            if (_clipActions->clipEvent(flags, keyCode))
                _clipActions->parse(actions);
        }
    } catch (const RangeException &) {
        // Records pushed before the break stay usable; the flag stops clipActionsForVersion from
        // rebuilding the block out of an incomplete list.
        _clipActionsReadWhole = false;
    }
    block.setPosition(0);
    _clipActionBlock = block;
}

// Narrowed records lose the events that 16 bits cannot carry (with the key code of a key press); a record left
// without events is dropped, since it would read as the end flag. Actions that are not the ones read keep their bytes.
Bytes PlaceObject::clipActionsForVersion(int fileVersion) const {
    // Needs a script, which encodedBody checks before calling. The script's own bytes are returned
    // unless the layout changes between the two sides of version 6, the block read whole and the
    // script still gives the bytes that were read. Going from version 7 to 8 therefore rewrites
    // nothing, while 7 to 5 narrows every record.
    Bytes block = _clipActions->dataRepresentation();
    bool wideIn = _version >= 6, wideOut = fileVersion >= 6;
    if (wideIn == wideOut || !_clipActionsReadWhole || !_clipActionBlock ||
        !std::ranges::equal(block, _clipActionBlock->view()))
        return block;
    SWFMutableData out;
    auto writeFlags = [&](uint32_t flags) {
        if (wideOut)
            out.writeUI32(flags);
        else
            out.writeUI16(static_cast<int>(flags & 0xFFFF));
    };
    out.writeUI16(_clipActionsReserved);
    writeFlags(_allEventFlags);
    for (const auto &record : _clipActionRecords) {
        // A record for a key press alone has flags 0x20000, whose low 16 bits are zero, so it is
        // left out of a narrow file.
        if (!wideOut && (record.eventFlags & 0xFFFF) == 0)
            continue;
        writeFlags(record.eventFlags);
        bool withKey = wideOut && (record.eventFlags & KeyPressEvent);
        out.writeUI32(record.actions.length() + (withKey ? 1 : 0));
        if (withKey)
            out.writeUI8(record.keyCode);
        out.appendBytes(record.actions.view());
    }
    // The closing zero has the width of the other flags, two bytes or four.
    writeFlags(0);
    return out.takeData();
}

Bytes PlaceObject::dataRepresentation() const {
    return dataRepresentationForVersion(_version);
}

Bytes PlaceObject::dataRepresentationForVersion(int fileVersion) const {
    Bytes body = encodedBody(fileVersion);
    // A block that did not read whole is encoded alike for every file version, so the comparison
    // holds whatever version is asked for and fails only after an edit.
    if (_bodyAsRead && body == _encodedWhenRead)
        return _bodyAsRead->copyBytes();
    return body;
}

// The flags alone decide what is written, not whether a value is there. A raised flag without a
// value gets a default, such as the identity matrix, because a reader would expect the field.
Bytes PlaceObject::encodedBody(int fileVersion) const {
    SWFMutableData out;
    if (_type == TagCode::PlaceObject) {
        out.writeUI16(_characterId);
        out.writeUI16(_depth);
        out.writeTransform(_transform.value_or(AffineTransform()));
        if (_colorTransform)
            out.writeColorTransform(*_colorTransform, false);
        return out.takeData();
    }
    if (_type != TagCode::PlaceObject2 && _type != TagCode::PlaceObject3)
        return {};
    bool v3 = _type == TagCode::PlaceObject3;
    out.writeUBits(1, _placeFlagHasClipActions);
    out.writeUBits(1, _placeFlagHasClipDepth);
    out.writeUBits(1, _placeFlagHasName);
    out.writeUBits(1, _placeFlagHasRatio);
    out.writeUBits(1, _placeFlagHasColorTransform);
    out.writeUBits(1, _placeFlagHasMatrix);
    out.writeUBits(1, _placeFlagHasCharacter);
    out.writeUBits(1, _placeFlagMove);
    if (v3) {
        out.writeUBits(1, 0);
        out.writeUBits(1, _placeFlagOpaqueBackground);
        out.writeUBits(1, _placeFlagHasVisible);
        out.writeUBits(1, _placeFlagHasImage);
        out.writeUBits(1, _placeFlagHasClassName);
        out.writeUBits(1, _placeFlagHasCacheAsBitmap);
        out.writeUBits(1, _placeFlagHasBlendMode);
        out.writeUBits(1, _placeFlagHasFilterList);
    }
    out.flushBits();
    out.writeUI16(_depth);
    StringEncoding encoding = v3 ? StringEncoding::UTF8 : movieStringEncoding(_version);
    if (v3 && _placeFlagHasClassName)
        out.writeString(_className, encoding);
    if (_placeFlagHasCharacter)
        out.writeUI16(_characterId);
    if (_placeFlagHasMatrix)
        out.writeTransform(_transform.value_or(AffineTransform()));
    if (_placeFlagHasColorTransform)
        out.writeColorTransform(_colorTransform.value_or(SWFColorTransform()), true);
    if (_placeFlagHasRatio)
        out.writeUI16(_ratio);
    if (_placeFlagHasName) {
        // A name that was set wins over the raw bytes; they serve only while there is none.
        if (!_instanceName && _undecodedName)
            out.writeStringBytes(*_undecodedName);
        else
            out.writeString(_instanceName, encoding);
    }
    if (_placeFlagHasClipDepth)
        out.writeUI16(_clipDepth);
    if (v3) {
        if (_placeFlagHasFilterList) {
            // A raised flag without a list is written as a list of zero filters.
            if (_filterList)
                _filterList->writeDataRepresentation(out);
            else
                out.writeUI8(0);
        }
        if (_placeFlagHasBlendMode)
            out.writeUI8(_blendMode);
        // The byte stays out when the body read had none, which mirrors the reading side.
        if (_placeFlagHasCacheAsBitmap && _bitmapCache)
            out.writeUI8(*_bitmapCache);
        if (_placeFlagHasVisible)
            out.writeUI8(_visible);
        if (_placeFlagOpaqueBackground)
            out.writeColor(_backgroundColor, true);
    }
    // Both the flag and a script are needed; a raised flag alone adds no bytes here.
    if (_placeFlagHasClipActions && _clipActions)
        out.appendBytes(clipActionsForVersion(fileVersion));
    return out.takeData();
}
