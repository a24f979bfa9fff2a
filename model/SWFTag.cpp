#include "model/SWFTag.h"

#include <array>

namespace {

// Standard tag names by code; empty rows are unknown codes.
constexpr std::array<const char *, 85> kTagNames = [] {
    std::array<const char *, 85> t{};
    t[0] = "TAG_END";
    t[1] = "TAG_SHOWFRAME";
    t[2] = "TAG_DEFINESHAPE";
    t[3] = "TAG_FREECHARACTER";
    t[4] = "TAG_PLACEOBJECT";
    t[5] = "TAG_REMOVEOBJECT";
    t[6] = "TAG_DEFINEBITS";
    t[7] = "TAG_DEFINEBUTTON";
    t[8] = "TAG_JPEGTABLES";
    t[9] = "TAG_SETBACKGROUNDCOLOR";
    t[10] = "TAG_DEFINEFONT";
    t[11] = "TAG_DEFINETEXT";
    t[12] = "TAG_DOACTION";
    t[13] = "TAG_DEFINEFONTINFO";
    t[14] = "TAG_DEFINESOUND";
    t[15] = "TAG_STARTSOUND";
    t[17] = "TAG_DEFINEBUTTONSOUND";
    t[18] = "TAG_SOUNDSTREAMHEAD";
    t[19] = "TAG_SOUNDSTREAMBLOCK";
    t[20] = "TAG_DEFINEBITSLOSSLESS";
    t[21] = "TAG_DEFINEBITSJPEG2";
    t[22] = "TAG_DEFINESHAPE2";
    t[23] = "DEFINEBUTTONCXFORM";
    t[24] = "TAG_PROTECT";
    t[26] = "TAG_PLACEOBJECT2";
    t[28] = "TAG_REMOVEOBJECT2";
    t[32] = "TAG_DEFINESHAPE3";
    t[33] = "TAG_DEFINETEXT2";
    t[34] = "TAG_DEFINEBUTTON2";
    t[35] = "DEFINEBITSJPEG3";
    t[36] = "TAG_DEFINEBITSLOSSLESS2";
    t[37] = "TAG_DEFINEEDITTEXT";
    t[38] = "TAG_DEFINEQUICKTIME";
    t[39] = "TAG_DEFINESPRITE";
    t[40] = "TAG_NAMECHARACTER";
    t[41] = "TAG_SERIALNUMBER";
    t[42] = "TAG_GENERATORTEXT";
    t[43] = "TAG_FRAMELABEL";
    t[45] = "TAG_SOUNDSTREAMHEAD2";
    t[46] = "TAG_DEFINEMORPHSHAPE";
    t[48] = "TAG_DEFINEFONT2";
    t[49] = "TAG_TEMPLATECOMMAND";
    t[51] = "TAG_ZEZAZGENERATOR";
    t[52] = "TAG_GENEXTERNALFONT";
    t[56] = "TAG_EXPORTASSETS";
    t[57] = "TAG_IMPORTASSETS";
    t[58] = "TAG_ENABLEDEBUGGER";
    t[59] = "TAG_DOINITACTION";
    t[60] = "TAG_DEFINEVIDEOSTREAM";
    t[61] = "TAG_VIDEOFRAME";
    t[62] = "TAG_DEFINEFONTINFO2";
    t[64] = "TAG_ENABLEDEBUGGER2";
    t[65] = "TAG_SCRIPTLIMITS";
    t[66] = "TAG_SETTABINDEX";
    t[69] = "TAG_FILEATTRIBUTES";
    t[70] = "TAG_PLACEOBJECT3";
    t[71] = "TAG_IMPORTASSETS2";
    t[73] = "TAG_DEFINEFONTALIGNZONES";
    t[74] = "TAG_CSMTEXTSETTINGS";
    t[75] = "TAG_DEFINEFONT3";
    t[77] = "TAG_METADATA";
    t[78] = "TAG_DEFINESCALINGGRID";
    t[83] = "TAG_DEFINESHAPE4";
    t[84] = "TAG_DEFINEMORPHSHAPE2";
    return t;
}();

} // namespace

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
    if (type == 36 || length > 61) {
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
    if (type >= 0 && type < static_cast<int>(kTagNames.size()) && kTagNames[type])
        return kTagNames[type];
    return "UNKNOWN TAG " + std::to_string(type);
}
