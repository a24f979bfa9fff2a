/*
 * Maps a tag code to its name, the function that builds the tag, the parser step that attaches it
 * and its minimum version. A row without a maker leads the parser to a plain tag, one without a
 * step leaves the tag in the timeline's list only, and one without a name is described as unknown.
 * The rows lie in a compact table, and a second array, built at compile time, turns a code into a
 * row number, so a lookup needs no search. The makers share one signature so that the table can
 * hold them all as plain function pointers.
 */
#include "model/TagCode.h"

#include "model/ControlTags.h"
#include "model/DoABC.h"
#include "model/ExportAssets.h"
#include "model/FileAttributes.h"
#include "model/ImportAssets.h"
#include "model/SWFMovie.h"
#include "model/SWFTagParser.h"
#include "model/bitmaps/JPEGTables.h"
#include "model/bitmaps/SWFImage.h"
#include "model/buttons/DefineButton.h"
#include "model/buttons/DefineButtonSound.h"
#include "model/shapes/DefineMorphShape.h"
#include "model/shapes/DefineShape.h"
#include "model/sound/DefineSound.h"
#include "model/sound/SoundStreamBlock.h"
#include "model/sound/SoundStreamHead.h"
#include "model/sound/StartSound.h"
#include "model/text/DefineEditText.h"
#include "model/text/DefineFont.h"
#include "model/text/DefineFontAlignZones.h"
#include "model/text/DefineFontInfo.h"
#include "model/text/DefineText.h"
#include "model/timeline/DefineSprite.h"
#include "model/timeline/PlaceObject.h"
#include "model/timeline/RemoveObject.h"
#include "model/timeline/SWFDoAction.h"
#include "model/timeline/SWFDoInitAction.h"
#include "model/video/DefineQuicktime.h"
#include "model/video/DefineVideoStream.h"
#include "model/video/VideoFrame.h"
#include "platform/PlatformException.h"

#include <array>
#include <cstdint>

namespace {

// The usual maker: the class parses the body in its constructor and reports a malformed one by
// throwing, which the parser catches if it is a PlatformException. The parser argument is unused
// but keeps the signature equal to that of the makers that need it.
template <class T> std::shared_ptr<SWFTag> make(int type, int version, SWFData &body, SWFTagParser &) {
    return std::make_shared<T>(type, version, body);
}

// For classes whose constructor also takes the timeline being read. That is the sprite's own
// timeline inside a sprite, not the root movie.
template <class T> std::shared_ptr<SWFTag> makeWithTimeline(int type, int version, SWFData &body, SWFTagParser &p) {
    return std::make_shared<T>(type, version, body, p.timeline());
}

// Builds a sprite and reads its nested tags, with a limit on recursion. A sprite met while reading
// the movie sees depth 0 and is parsed; one met inside eight nested sprites sees depth 8 and is
// kept as a plain tag, its contents unread.
std::shared_ptr<SWFTag> makeSprite(int type, int version, SWFData &body, SWFTagParser &parser) {
    if (parser.spriteDepth() >= SWFTagParser::MaxSpriteDepth)
        return SWFTagParser::plainTag(type, version, body);
    // The current timeline becomes the new sprite's parent, and this link is what spriteDepth and
    // mainMovie follow for the tags inside it. Creating the sprite apart from loading it means
    // that a shared pointer already exists to hand over if the load fails.
    auto sprite = std::make_shared<DefineSprite>(type, version, parser.timeline());
    try {
        sprite->loadDataRepresentation(body);
    } catch (const PlatformException &) {
        // The tags read before the failure point back at the sprite; it must outlive them.
        if (SWFMovie *movie = parser.mainMovie())
            movie->keepFailedTimeline(sprite);
        // The exception goes on to SWFTagParser::data, which stores a plain tag with the raw body
        // in the sprite's place. Swallowing it here would return a half-read sprite that then
        // enters the library.
        throw;
    }
    return sprite;
}

using P = SWFTagParser;

// Codes 23 and 35 have kept their names without the prefix. The byte-code tags have no name.
constexpr TagCodeInfo kTagCodes[] = {
    {TagCode::End, "TAG_END", nullptr, &P::tagEnd, 0},
    {TagCode::ShowFrame, "TAG_SHOWFRAME", nullptr, &P::tagShowFrame, 0},
    {TagCode::DefineShape, "TAG_DEFINESHAPE", make<DefineShape>, &P::tagLibrary, 1},
    {TagCode::FreeCharacter, "TAG_FREECHARACTER", nullptr, nullptr, 0},
    {TagCode::PlaceObject, "TAG_PLACEOBJECT", make<PlaceObject>, &P::tagPlaceObject, 1},
    {TagCode::RemoveObject, "TAG_REMOVEOBJECT", make<RemoveObject>, &P::tagRemoveObject, 0},
    {TagCode::DefineBits, "TAG_DEFINEBITS", make<SWFImage>, &P::tagDefineBits, 0},
    {TagCode::DefineButton, "TAG_DEFINEBUTTON", makeWithTimeline<DefineButton>, &P::tagDefineButton, 1},
    {TagCode::JPEGTables, "TAG_JPEGTABLES", make<JPEGTables>, &P::tagJPEGTables, 0},
    {TagCode::SetBackgroundColor, "TAG_SETBACKGROUNDCOLOR", make<SWFSetBackgroundColor>, &P::tagSetBackgroundColor, 0},
    {TagCode::DefineFont, "TAG_DEFINEFONT", make<DefineFont>, &P::tagLibrary, 1},
    {TagCode::DefineText, "TAG_DEFINETEXT", make<DefineText>, &P::tagDefineText, 1},
    {TagCode::DoAction, "TAG_DOACTION", make<SWFDoAction>, &P::tagDoAction, 0},
    {TagCode::DefineFontInfo, "TAG_DEFINEFONTINFO", make<DefineFontInfo>, &P::tagDefineFontInfo, 1},
    {TagCode::DefineSound, "TAG_DEFINESOUND", make<DefineSound>, &P::tagLibrary, 0},
    {TagCode::StartSound, "TAG_STARTSOUND", make<StartSound>, &P::tagStartSound, 0},
    {TagCode::DefineButtonSound, "TAG_DEFINEBUTTONSOUND", make<DefineButtonSound>, nullptr, 0},
    {TagCode::SoundStreamHead, "TAG_SOUNDSTREAMHEAD", make<SoundStreamHead>, &P::tagSoundStreamHead, 0},
    {TagCode::SoundStreamBlock, "TAG_SOUNDSTREAMBLOCK", make<SoundStreamBlock>, &P::tagSoundStreamBlock, 0},
    {TagCode::DefineBitsLossless, "TAG_DEFINEBITSLOSSLESS", make<SWFImage>, &P::tagLibrary, 0},
    {TagCode::DefineBitsJPEG2, "TAG_DEFINEBITSJPEG2", make<SWFImage>, &P::tagLibrary, 0},
    {TagCode::DefineShape2, "TAG_DEFINESHAPE2", make<DefineShape>, &P::tagLibrary, 2},
    {TagCode::DefineButtonCxform, "DEFINEBUTTONCXFORM", nullptr, nullptr, 0},
    {TagCode::Protect, "TAG_PROTECT", make<SWFProtect>, &P::tagProtect, 0},
    {TagCode::PlaceObject2, "TAG_PLACEOBJECT2", make<PlaceObject>, &P::tagPlaceObject, 3},
    {TagCode::RemoveObject2, "TAG_REMOVEOBJECT2", make<RemoveObject>, &P::tagRemoveObject, 0},
    {TagCode::DefineShape3, "TAG_DEFINESHAPE3", make<DefineShape>, &P::tagLibrary, 3},
    {TagCode::DefineText2, "TAG_DEFINETEXT2", make<DefineText>, &P::tagDefineText, 3},
    {TagCode::DefineButton2, "TAG_DEFINEBUTTON2", makeWithTimeline<DefineButton>, &P::tagDefineButton, 3},
    {TagCode::DefineBitsJPEG3, "DEFINEBITSJPEG3", make<SWFImage>, &P::tagLibrary, 0},
    {TagCode::DefineBitsLossless2, "TAG_DEFINEBITSLOSSLESS2", make<SWFImage>, &P::tagLibrary, 0},
    {TagCode::DefineEditText, "TAG_DEFINEEDITTEXT", make<DefineEditText>, &P::tagDefineEditText, 4},
    {TagCode::DefineQuicktime, "TAG_DEFINEQUICKTIME", make<DefineQuicktime>, &P::tagLibrary, 0},
    {TagCode::DefineSprite, "TAG_DEFINESPRITE", makeSprite, &P::tagLibrary, 3},
    {TagCode::NameCharacter, "TAG_NAMECHARACTER", nullptr, nullptr, 0},
    {TagCode::SerialNumber, "TAG_SERIALNUMBER", nullptr, nullptr, 0},
    {TagCode::GeneratorText, "TAG_GENERATORTEXT", nullptr, nullptr, 0},
    {TagCode::FrameLabel, "TAG_FRAMELABEL", make<FrameLabel>, &P::tagFrameLabel, 0},
    {TagCode::SoundStreamHead2, "TAG_SOUNDSTREAMHEAD2", make<SoundStreamHead>, &P::tagSoundStreamHead, 0},
    {TagCode::DefineMorphShape, "TAG_DEFINEMORPHSHAPE", make<DefineMorphShape>, &P::tagLibrary, 3},
    {TagCode::DefineFont2, "TAG_DEFINEFONT2", make<DefineFont>, &P::tagLibrary, 3},
    {TagCode::TemplateCommand, "TAG_TEMPLATECOMMAND", nullptr, nullptr, 0},
    {TagCode::ZezazGenerator, "TAG_ZEZAZGENERATOR", nullptr, nullptr, 0},
    {TagCode::GenExternalFont, "TAG_GENEXTERNALFONT", nullptr, nullptr, 0},
    {TagCode::ExportAssets, "TAG_EXPORTASSETS", makeWithTimeline<ExportAssets>, &P::tagExportAssets, 0},
    {TagCode::ImportAssets, "TAG_IMPORTASSETS", makeWithTimeline<ImportAssets>, &P::tagLibrary, 0},
    {TagCode::EnableDebugger, "TAG_ENABLEDEBUGGER", make<SWFEnableDebugger>, &P::tagEnableDebugger, 0},
    {TagCode::DoInitAction, "TAG_DOINITACTION", make<SWFDoInitAction>, &P::tagDoInitAction, 0},
    {TagCode::DefineVideoStream, "TAG_DEFINEVIDEOSTREAM", make<DefineVideoStream>, &P::tagLibrary, 0},
    {TagCode::VideoFrame, "TAG_VIDEOFRAME", make<VideoFrame>, &P::tagVideoFrame, 0},
    {TagCode::DefineFontInfo2, "TAG_DEFINEFONTINFO2", make<DefineFontInfo>, &P::tagDefineFontInfo, 6},
    {TagCode::EnableDebugger2, "TAG_ENABLEDEBUGGER2", make<SWFEnableDebugger>, &P::tagEnableDebugger, 0},
    {TagCode::ScriptLimits, "TAG_SCRIPTLIMITS", make<SWFScriptLimits>, nullptr, 7},
    {TagCode::SetTabIndex, "TAG_SETTABINDEX", make<SWFSetTabIndex>, nullptr, 7},
    {TagCode::FileAttributes, "TAG_FILEATTRIBUTES", make<FileAttributes>, nullptr, 0},
    {TagCode::PlaceObject3, "TAG_PLACEOBJECT3", make<PlaceObject>, &P::tagPlaceObject, 8},
    {TagCode::ImportAssets2, "TAG_IMPORTASSETS2", makeWithTimeline<ImportAssets>, &P::tagLibrary, 0},
    {TagCode::DoABCDefine, nullptr, make<DoABC>, nullptr, 9},
    {TagCode::DefineFontAlignZones, "TAG_DEFINEFONTALIGNZONES", make<DefineFontAlignZones>, nullptr, 0},
    {TagCode::CSMTextSettings, "TAG_CSMTEXTSETTINGS", nullptr, nullptr, 0},
    {TagCode::DefineFont3, "TAG_DEFINEFONT3", make<DefineFont>, &P::tagLibrary, 8},
    {TagCode::Metadata, "TAG_METADATA", nullptr, nullptr, 0},
    {TagCode::DefineScalingGrid, "TAG_DEFINESCALINGGRID", nullptr, nullptr, 0},
    {TagCode::DoABC, nullptr, make<DoABC>, nullptr, 9},
    {TagCode::DefineShape4, "TAG_DEFINESHAPE4", make<DefineShape>, &P::tagLibrary, 8},
    {TagCode::DefineMorphShape2, "TAG_DEFINEMORPHSHAPE2", make<DefineMorphShape>, &P::tagLibrary, 8},
};

// One past the highest code in the table, which makes it the size of the index array. A new row
// with a higher code must raise this limit, or the build stops at the range check below.
constexpr int kCodeLimit = TagCode::DefineMorphShape2 + 1;

// Row numbers by code, -1 for codes without a row; a code listed twice does not compile.
constexpr std::array<int8_t, kCodeLimit> kRowOfCode = [] {
    // An entry is a single signed byte, so row numbers can go up to 127. A longer table needs a
    // wider type here and in the array's declaration, because the cast below would hide the
    // overflow.
    std::array<int8_t, kCodeLimit> rows{};
    // Zero is the number of the first row, so the zeros from initialisation cannot stand for a
    // missing code and are replaced by -1.
    rows.fill(-1);
    for (size_t i = 0; i < std::size(kTagCodes); ++i) {
        int code = kTagCodes[i].code;
        // The range is tested first so that the array is not read out of bounds. Reaching a throw
        // during constant evaluation is an error, which turns a bad row into a failed build
        // instead of an exception at run time.
        if (code < 0 || code >= kCodeLimit || rows[static_cast<size_t>(code)] != -1)
            throw "tag code out of range or listed twice";
        // Row numbers and codes drift apart where codes are skipped: DefineButtonSound has code 17
        // in the SWF format but is row 16, because code 16 has no row. Rows may therefore be
        // inserted or reordered freely, as the index follows them.
        rows[static_cast<size_t>(code)] = static_cast<int8_t>(i);
    }
    return rows;
}();

} // namespace

// Returns null both for a code outside the array, negative ones included, and for a gap within it,
// so callers must test the result before use. The pointer refers to the constant table, stays
// valid for the whole run and must not be freed.
const TagCodeInfo *tagCodeInfo(int code) {
    if (code < 0 || code >= kCodeLimit)
        return nullptr;
    // Widened to int, the entry keeps its sign, so the test for -1 works before it is used as an
    // index.
    int row = kRowOfCode[static_cast<size_t>(code)];
    return row < 0 ? nullptr : &kTagCodes[row];
}

// A code without a row gives 0, the same as a listed code with no minimum, so the result cannot
// tell whether a code is known. PlaceObject2 gives 3, while FreeCharacter and an unlisted code
// both give 0.
int tagMinimumVersion(int code) {
    const TagCodeInfo *info = tagCodeInfo(code);
    return info ? info->minimumVersion : 0;
}
