/*
 * Serialises a tag as a record: appendToData gets the body from the virtual dataRepresentation,
 * and appendTagRecord puts a header in front whose size depends on the code and the body's length.
 */
#include "model/SWFTag.h"

#include "model/TagCode.h"

SWFTag::SWFTag(int type, int version) : _type(type), _version(version) {}

SWFTag::SWFTag(int type, int version, SWFData &data) : _type(type), _version(version), _data(data) {}

std::unique_ptr<SWFTag> SWFTag::copy() const {
    return std::make_unique<SWFTag>(_type, _version);
}

Bytes SWFTag::dataRepresentation() const {
    return _data ? _data->copyBytes() : Bytes();
}

void appendTagRecord(SWFMutableData &out, int type, ByteView body) {
    size_t length = body.size();
    // The low six bits hold the length, and 63 there announces a separate 32-bit length: code 2
    // with 10 bytes gives 138, with 62 bytes 191 followed by 62.
    if (type == TagCode::DefineBitsLossless2 || length > 61) {
        out.writeUI16(type * 64 + 63);
        out.writeUI32(static_cast<uint32_t>(length));
    } else {
        out.writeUI16(type * 64 + static_cast<int>(length));
    }
    out.appendBytes(body);
}

void SWFTag::appendToData(SWFMutableData &out) const {
    Bytes body = dataRepresentation();
    appendTagRecord(out, _type, body);
}

std::string SWFTag::descriptionForType(int type) {
    if (const TagCodeInfo *info = tagCodeInfo(type); info && info->name)
        return info->name;
    return "UNKNOWN TAG " + std::to_string(type);
}
