#include "model/SWFTagParser.h"

#include "model/ControlTags.h"
#include "model/DoABC.h"
#include "model/ExportAssets.h"
#include "model/FileAttributes.h"
#include "model/ImportAssets.h"
#include "model/SWFMovie.h"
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
#include "model/text/MissingFontSink.h"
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

namespace {

using Make = std::shared_ptr<SWFTag> (*)(int type, int version, SWFData &body, SWFTagParser &parser);
using Handler = void (SWFTagParser::*)(const std::shared_ptr<SWFTag> &);

struct TagClass {
    Make make = nullptr;
    Handler handler = nullptr;
};

std::shared_ptr<SWFTag> makePlain(int type, int version, SWFData &body) {
    if (body.length() == 0)
        return std::make_shared<SWFTag>(type, version);
    body.setPosition(0);
    return std::make_shared<SWFTag>(type, version, body);
}

template <class T> std::shared_ptr<SWFTag> make(int type, int version, SWFData &body, SWFTagParser &) {
    return std::make_shared<T>(type, version, body);
}

template <class T> std::shared_ptr<SWFTag> makeWithTimeline(int type, int version, SWFData &body, SWFTagParser &p) {
    return std::make_shared<T>(type, version, body, p.timeline());
}

std::shared_ptr<SWFTag> makeSprite(int type, int version, SWFData &body, SWFTagParser &parser) {
    if (parser.spriteDepth() >= SWFTagParser::MaxSpriteDepth)
        return makePlain(type, version, body);
    auto sprite = std::make_shared<DefineSprite>(type, version, parser.timeline());
    try {
        sprite->loadDataRepresentation(body);
    } catch (const PlatformException &) {
        // The tags read before the failure point back at the sprite; it must outlive them.
        if (SWFMovie *movie = parser.mainMovie())
            movie->keepFailedTimeline(sprite);
        throw;
    }
    return sprite;
}

constexpr size_t kTagClassCount = 96;

// The class that reads each code and the step that attaches it; codes without a row become plain tags that
// keep their body, and codes without a handler are only stored in the tag list.
const std::array<TagClass, kTagClassCount> kTagClasses = [] {
    std::array<TagClass, kTagClassCount> t{};
    auto set = [&t](std::initializer_list<int> codes, Make make, Handler handler) {
        for (int code : codes)
            t[static_cast<size_t>(code)] = {make, handler};
    };
    set({0}, nullptr, &SWFTagParser::tagEnd);
    set({1}, nullptr, &SWFTagParser::tagShowFrame);
    set({2, 22, 32, 83}, make<DefineShape>, &SWFTagParser::tagLibrary);
    set({4, 26, 70}, make<PlaceObject>, &SWFTagParser::tagPlaceObject);
    set({5, 28}, make<RemoveObject>, &SWFTagParser::tagRemoveObject);
    set({6}, make<SWFImage>, &SWFTagParser::tagDefineBits);
    set({7, 34}, makeWithTimeline<DefineButton>, &SWFTagParser::tagDefineButton);
    set({8}, make<JPEGTables>, &SWFTagParser::tagJPEGTables);
    set({9}, make<SWFSetBackgroundColor>, &SWFTagParser::tagSetBackgroundColor);
    set({10, 48, 75}, make<DefineFont>, &SWFTagParser::tagLibrary);
    set({11, 33}, make<DefineText>, &SWFTagParser::tagDefineText);
    set({12}, make<SWFDoAction>, &SWFTagParser::tagDoAction);
    set({13, 62}, make<DefineFontInfo>, &SWFTagParser::tagDefineFontInfo);
    set({14}, make<DefineSound>, &SWFTagParser::tagLibrary);
    set({15}, make<StartSound>, &SWFTagParser::tagStartSound);
    set({17}, make<DefineButtonSound>, nullptr);
    set({18, 45}, make<SoundStreamHead>, &SWFTagParser::tagSoundStreamHead);
    set({19}, make<SoundStreamBlock>, &SWFTagParser::tagSoundStreamBlock);
    set({20, 21, 35, 36}, make<SWFImage>, &SWFTagParser::tagLibrary);
    set({24}, make<SWFProtect>, &SWFTagParser::tagProtect);
    set({37}, make<DefineEditText>, &SWFTagParser::tagDefineEditText);
    set({38}, make<DefineQuicktime>, &SWFTagParser::tagLibrary);
    set({39}, makeSprite, &SWFTagParser::tagLibrary);
    set({43}, make<FrameLabel>, &SWFTagParser::tagFrameLabel);
    set({46, 84}, make<DefineMorphShape>, &SWFTagParser::tagLibrary);
    set({56}, makeWithTimeline<ExportAssets>, &SWFTagParser::tagExportAssets);
    set({57, 71}, makeWithTimeline<ImportAssets>, &SWFTagParser::tagLibrary);
    set({58, 64}, make<SWFEnableDebugger>, &SWFTagParser::tagEnableDebugger);
    set({59}, make<SWFDoInitAction>, &SWFTagParser::tagDoInitAction);
    set({60}, make<DefineVideoStream>, &SWFTagParser::tagLibrary);
    set({61}, make<VideoFrame>, &SWFTagParser::tagVideoFrame);
    set({65}, make<SWFScriptLimits>, nullptr);
    set({66}, make<SWFSetTabIndex>, nullptr);
    set({69}, make<FileAttributes>, nullptr);
    set({72, 82}, make<DoABC>, nullptr);
    set({73}, make<DefineFontAlignZones>, nullptr);
    return t;
}();

template <class T> std::shared_ptr<T> as(const std::shared_ptr<SWFTag> &tag) {
    return std::dynamic_pointer_cast<T>(tag);
}

} // namespace

SWFMovie *SWFTagParser::mainMovie() const {
    return SWFMovie::movieOf(_timeline);
}

int SWFTagParser::spriteDepth() const {
    int depth = 0;
    for (SWFTimeline *t = _timeline; t && t->parentTimeline() != t && depth <= MaxSpriteDepth; t = t->parentTimeline())
        ++depth;
    return depth;
}

void SWFTagParser::data(SWFData &body, int type, bool) {
    SWFMovie *movie = mainMovie();
    int version = movie ? movie->version() : _timeline->version();
    const TagClass *row =
        static_cast<size_t>(type) < kTagClassCount ? &kTagClasses[static_cast<size_t>(type)] : nullptr;
    std::shared_ptr<SWFTag> tag;
    if (row && row->make) {
        try {
            tag = row->make(type, version, body, *this);
        } catch (const PlatformException &) {
            _timeline->addTag(makePlain(type, version, body));
            return;
        }
    } else {
        tag = makePlain(type, version, body);
    }
    _timeline->addTag(tag);
    if (row && row->handler)
        (this->*row->handler)(tag);
}

void SWFTagParser::tagEnd(const std::shared_ptr<SWFTag> &) {
    if (auto *movie = dynamic_cast<SWFMovie *>(_timeline))
        movie->end();
    else if (auto *sprite = dynamic_cast<DefineSprite *>(_timeline))
        sprite->end();
}

void SWFTagParser::tagShowFrame(const std::shared_ptr<SWFTag> &) {
    ++_frame;
}

void SWFTagParser::tagLibrary(const std::shared_ptr<SWFTag> &tag) {
    if (SWFMovie *movie = mainMovie())
        movie->addSymbol(tag);
}

void SWFTagParser::tagPlaceObject(const std::shared_ptr<SWFTag> &tag) {
    _timeline->tagPlaceObject(as<PlaceObject>(tag), _frame);
}

void SWFTagParser::tagRemoveObject(const std::shared_ptr<SWFTag> &tag) {
    _timeline->tagRemoveObject(as<RemoveObject>(tag), _frame);
}

void SWFTagParser::tagDefineBits(const std::shared_ptr<SWFTag> &tag) {
    SWFMovie *movie = mainMovie();
    const JPEGTables *tables = movie ? movie->jpegTables() : nullptr;
    as<SWFImage>(tag)->initBitmapImageRepWithEncodingTable(tables ? tables->encodingTable() : std::nullopt);
    tagLibrary(tag);
}

void SWFTagParser::tagDefineButton(const std::shared_ptr<SWFTag> &tag) {
    as<DefineButton>(tag)->setLayers();
    tagLibrary(tag);
}

void SWFTagParser::tagJPEGTables(const std::shared_ptr<SWFTag> &tag) {
    if (SWFMovie *movie = mainMovie())
        movie->setJPEGTables(as<JPEGTables>(tag));
}

void SWFTagParser::tagSetBackgroundColor(const std::shared_ptr<SWFTag> &tag) {
    if (SWFMovie *movie = mainMovie())
        movie->setTagSetBackgroundColor(as<SWFSetBackgroundColor>(tag));
}

void SWFTagParser::reportImportedFont(int fontID) {
    SWFMovie *movie = mainMovie();
    auto *imported = movie ? dynamic_cast<ImportAssets *>(movie->symbolWithID(fontID)) : nullptr;
    if (!imported)
        return;
    imported->setIsFontSymbol(true);
    if (MissingFontSink *sink = MissingFontSink::shared())
        sink->addMissingFont(*movie, *imported);
}

void SWFTagParser::tagDefineText(const std::shared_ptr<SWFTag> &tag) {
    for (const auto &record : as<DefineText>(tag)->textRecords())
        if (record.styleFlagsHasFont())
            reportImportedFont(record.fontID());
    tagLibrary(tag);
}

void SWFTagParser::tagDefineEditText(const std::shared_ptr<SWFTag> &tag) {
    reportImportedFont(as<DefineEditText>(tag)->fontID());
    tagLibrary(tag);
}

void SWFTagParser::tagDefineFontInfo(const std::shared_ptr<SWFTag> &tag) {
    auto info = as<DefineFontInfo>(tag);
    SWFMovie *movie = mainMovie();
    if (auto *font = movie ? dynamic_cast<DefineFont *>(movie->symbolWithID(info->fontID())) : nullptr)
        font->setDefineFontInfo(info);
}

void SWFTagParser::tagDoAction(const std::shared_ptr<SWFTag> &tag) {
    _timeline->setFrameAction(tag, _frame);
    as<SWFDoAction>(tag)->setPostion(_frame, _timeline);
}

void SWFTagParser::tagStartSound(const std::shared_ptr<SWFTag> &tag) {
    _timeline->tagStartSound(as<StartSound>(tag), _frame);
}

void SWFTagParser::tagSoundStreamHead(const std::shared_ptr<SWFTag> &tag) {
    if (auto *movie = dynamic_cast<SWFMovie *>(_timeline))
        movie->setSoundStreamHead(as<SoundStreamHead>(tag));
    else if (auto *sprite = dynamic_cast<DefineSprite *>(_timeline))
        sprite->setSoundStreamHead(as<SoundStreamHead>(tag));
}

void SWFTagParser::tagSoundStreamBlock(const std::shared_ptr<SWFTag> &tag) {
    SoundStreamHead *head = nullptr;
    if (auto *movie = dynamic_cast<SWFMovie *>(_timeline))
        head = movie->soundStreamHead();
    else if (auto *sprite = dynamic_cast<DefineSprite *>(_timeline))
        head = sprite->soundStreamHead();
    if (head)
        head->appendSoundStreamBlock(*as<SoundStreamBlock>(tag));
}

void SWFTagParser::tagProtect(const std::shared_ptr<SWFTag> &tag) {
    if (SWFMovie *movie = mainMovie()) {
        movie->setShouldProtect(true);
        movie->setProtect(as<SWFProtect>(tag).get());
    }
}

void SWFTagParser::tagFrameLabel(const std::shared_ptr<SWFTag> &tag) {
    _timeline->setFrameLabel(as<FrameLabel>(tag), _frame);
}

void SWFTagParser::tagExportAssets(const std::shared_ptr<SWFTag> &tag) {
    SWFMovie *movie = mainMovie();
    if (!movie)
        return;
    for (const auto &[id, name] : as<ExportAssets>(tag)->identifiers())
        if (auto *symbol = dynamic_cast<SWFSymbol *>(movie->symbolWithID(id)); symbol && id != 0)
            symbol->setIdentifier(name);
}

void SWFTagParser::tagEnableDebugger(const std::shared_ptr<SWFTag> &tag) {
    if (SWFMovie *movie = mainMovie()) {
        movie->setShouldEnableDebugger(true);
        movie->setEnableDebugger(as<SWFEnableDebugger>(tag).get());
    }
}

void SWFTagParser::tagDoInitAction(const std::shared_ptr<SWFTag> &tag) {
    // The movie finds the sprite by the tag's ID and attaches the actions to it.
    if (SWFMovie *movie = mainMovie())
        movie->setFrameAction(tag, 1);
    as<SWFDoInitAction>(tag)->setPostion(1, _timeline);
}

void SWFTagParser::tagVideoFrame(const std::shared_ptr<SWFTag> &tag) {
    SWFMovie *movie = mainMovie();
    auto frame = as<VideoFrame>(tag);
    if (auto *stream = movie ? dynamic_cast<DefineVideoStream *>(movie->symbolWithID(frame->streamID())) : nullptr)
        stream->addVideoFrame(frame);
}
