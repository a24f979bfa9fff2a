#include "model/timeline/PlaceObject.h"

#include "model/TagCode.h"
#include "model/io/MovieStrings.h"
#include "platform/PlatformException.h"
#include "script/actions/ActionScript.h"

namespace {

// A string field: decoded in the movie's encoding, or kept as bytes when it does not decode.
void readName(SWFData &data, int version, std::optional<std::string> &name, std::optional<Bytes> *undecoded) {
    auto bytes = data.readString();
    if (!bytes)
        throw RangeException("placement string past the end");
    name = decodeString(*bytes, movieStringEncoding(version));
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

void PlaceObject::setInstanceName(std::optional<std::string> name) {
    _instanceName = std::move(name);
    _undecodedName.reset();
}

void PlaceObject::loadDataRepresentation(SWFData &data) {
    if (_type == TagCode::PlaceObject) {
        _characterId = data.readUI16();
        _depth = data.readUI16();
        _transform = data.readTransform();
        if (data.remaining() > 0)
            _colorTransform = data.readColorTransformWithAlpha(false);
        return;
    }
    if (_type != TagCode::PlaceObject2 && _type != TagCode::PlaceObject3)
        return;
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
}

void PlaceObject::loadClipActions(SWFData &data) {
    SWFData block = data.read(data.remaining());
    _clipActions = std::make_shared<ActionScript>(_version, block);
    bool wide = _version >= 6;
    block.readUI16();
    _allEventFlags = wide ? block.readUI32() : static_cast<uint32_t>(block.readUI16());
    while (true) {
        uint32_t flags = wide ? block.readUI32() : static_cast<uint32_t>(block.readUI16());
        if (flags == 0)
            break;
        uint32_t size = block.readUI32();
        int keyCode = 0;
        if (flags & KeyPressEvent) {
            if (size == 0)
                throw RangeException("clip-action record too short for its key code");
            keyCode = block.readUI8();
            size--;
        }
        SWFData actions = block.read(size);
        if (_clipActions->clipEvent(flags, keyCode))
            _clipActions->parse(actions);
    }
}

Bytes PlaceObject::dataRepresentation() const {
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
        if (!_instanceName && _undecodedName)
            out.writeStringBytes(*_undecodedName);
        else
            out.writeString(_instanceName, encoding);
    }
    if (_placeFlagHasClipDepth)
        out.writeUI16(_clipDepth);
    if (v3) {
        if (_placeFlagHasFilterList) {
            if (_filterList)
                _filterList->writeDataRepresentation(out);
            else
                out.writeUI8(0);
        }
        if (_placeFlagHasBlendMode)
            out.writeUI8(_blendMode);
        if (_placeFlagHasCacheAsBitmap && _bitmapCache)
            out.writeUI8(*_bitmapCache);
        if (_placeFlagHasVisible)
            out.writeUI8(_visible);
        if (_placeFlagOpaqueBackground)
            out.writeColor(_backgroundColor, true);
    }
    if (_placeFlagHasClipActions && _clipActions)
        out.appendBytes(_clipActions->dataRepresentation());
    return out.takeData();
}
