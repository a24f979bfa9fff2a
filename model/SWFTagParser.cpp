/*
 * Takes records one at a time through data(): the code's row supplies a maker, the new tag joins
 * the timeline's list, and the row's member pointer runs the step that links it to its movie or
 * timeline. The steps share the timeline and the frame counter, so records must arrive in file
 * order: a show-frame record moves what follows to the next frame, and steps that look up a
 * definition by ID find only what the library already holds. Movie-wide steps climb to the root
 * and skip their work on the movie when there is none.
 */
#include "model/SWFTagParser.h"

#include "model/ControlTags.h"
#include "model/ExportAssets.h"
#include "model/ImportAssets.h"
#include "model/SWFMovie.h"
#include "model/TagCode.h"
#include "model/bitmaps/JPEGTables.h"
#include "model/bitmaps/SWFImage.h"
#include "model/buttons/DefineButton.h"
#include "model/sound/SoundStreamBlock.h"
#include "model/sound/SoundStreamHead.h"
#include "model/sound/StartSound.h"
#include "model/text/DefineEditText.h"
#include "model/text/DefineFont.h"
#include "model/text/DefineFontInfo.h"
#include "model/text/DefineText.h"
#include "model/text/MissingFontSink.h"
#include "model/timeline/DefineSprite.h"
#include "model/timeline/PlaceObject.h"
#include "model/timeline/RemoveObject.h"
#include "model/timeline/SWFDoAction.h"
#include "model/timeline/SWFDoInitAction.h"
#include "model/video/DefineVideoStream.h"
#include "model/video/VideoFrame.h"
#include "platform/PlatformException.h"

namespace {

// Yields null when the tag is of another class. Many steps dereference the result at once, so a
// row of the tag table must pair a step with a maker of the class that the step casts to.
template <class T> std::shared_ptr<T> as(const std::shared_ptr<SWFTag> &tag) {
    return std::dynamic_pointer_cast<T>(tag);
}

} // namespace

SWFMovie *SWFTagParser::mainMovie() const {
    return SWFMovie::movieOf(_timeline);
}

int SWFTagParser::spriteDepth() const {
    int depth = 0;
    // The root is its own parent, which ends the walk with 0; a sprite directly under it gives 1.
    // The bound stops the count at 9, enough to tell that MaxSpriteDepth is exceeded, so a longer
    // chain is not followed to its end.
    for (SWFTimeline *t = _timeline; t && t->parentTimeline() != t && depth <= MaxSpriteDepth; t = t->parentTimeline())
        ++depth;
    return depth;
}

std::shared_ptr<SWFTag> SWFTagParser::plainTag(int type, int version, SWFData &body) {
    if (body.length() == 0)
        return std::make_shared<SWFTag>(type, version);
    // A class that failed may have left the cursor in the middle of the body, so the reader is
    // rewound before the tag keeps it.
    body.setPosition(0);
    return std::make_shared<SWFTag>(type, version, body);
}

void SWFTagParser::data(SWFData &body, int type, bool) {
    SWFMovie *movie = mainMovie();
    int version = movie ? movie->version() : _timeline->version();
    const TagCodeInfo *row = tagCodeInfo(type);
    std::shared_ptr<SWFTag> tag;
    if (row && row->make) {
        try {
            tag = row->make(type, version, body, *this);
        } catch (const PlatformException &) {
            // Returning here skips the attaching step, which would cast the plain tag to the class
            // that could not be built and get null.
            _timeline->addTag(plainTag(type, version, body));
            return;
        }
    } else {
        tag = plainTag(type, version, body);
    }
    // The tag is listed before its step runs. The try block above covers only the maker, so an
    // exception from the step reaches the caller with the tag already in the list.
    _timeline->addTag(tag);
    if (row && row->attach)
        (this->*row->attach)(tag);
}

void SWFTagParser::tagEnd(const std::shared_ptr<SWFTag> &) {
    if (auto *movie = dynamic_cast<SWFMovie *>(_timeline))
        movie->end();
    else if (auto *sprite = dynamic_cast<DefineSprite *>(_timeline))
        sprite->end();
}

// Advances after the frame is complete: placements before the first such record belong to frame 1,
// those between the first and the second to frame 2.
void SWFTagParser::tagShowFrame(const std::shared_ptr<SWFTag> &) {
    ++_frame;
}

// Definitions go to the root movie even when this parser reads a sprite, so IDs share one library
// across all nesting levels.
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
    // Only tables read earlier can be used here; without them the image is set up with an empty
    // optional. This happens before the image enters the library.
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
    // A font that the movie defines itself is of another class, and an unknown ID gives null; both
    // end here without a report. The flag below is set even when no sink is installed.
    auto *imported = movie ? dynamic_cast<ImportAssets *>(movie->definitionWithID(fontID)) : nullptr;
    if (!imported)
        return;
    imported->setIsFontSymbol(true);
    if (MissingFontSink *sink = MissingFontSink::shared())
        sink->addMissingFont(*movie, *imported);
}

void SWFTagParser::tagDefineText(const std::shared_ptr<SWFTag> &tag) {
    // Only records that carry the font flag have a font ID of their own. A font chosen by several
    // records is reported once for each of them.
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
    // The font must have been defined before its info. Otherwise the info stays in the tag list
    // without being linked to a font.
    if (auto *font = movie ? dynamic_cast<DefineFont *>(movie->definitionWithID(info->fontID())) : nullptr)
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

// Blocks go to the head of the same timeline, so a sprite's stream does not mix with the movie's.
// A block that comes before its head is not appended to a stream.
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
        // A bare pointer carries no ownership, so the tag must be kept alive by the timeline's
        // list, which data() filled before this step.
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
    // Names reach only symbols defined before this tag; other IDs are passed over. A later export
    // of the same ID replaces the earlier name.
    for (const auto &[id, name] : as<ExportAssets>(tag)->identifiers())
        if (auto *symbol = dynamic_cast<SWFSymbol *>(movie->definitionWithID(id)))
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
    // Frame 1 is given whatever the parser's current frame is, and the timeline is the one that
    // contains the tag, not the sprite the actions are meant for.
    as<SWFDoInitAction>(tag)->setPostion(1, _timeline);
}

void SWFTagParser::tagVideoFrame(const std::shared_ptr<SWFTag> &tag) {
    SWFMovie *movie = mainMovie();
    auto frame = as<VideoFrame>(tag);
    // A frame whose stream is not yet in the library is left in the tag list only.
    if (auto *stream = movie ? dynamic_cast<DefineVideoStream *>(movie->definitionWithID(frame->streamID())) : nullptr)
        stream->addVideoFrame(frame);
}
