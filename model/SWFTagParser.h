#pragma once

#include "model/io/SWFData.h"

#include <memory>

class SWFMovie;
class SWFTag;
class SWFTimeline;

// Turns the records of one timeline (the movie or a sprite) into tag objects: each is made by its code's class in
// the table of tag codes, appended to the timeline's tag list and then attached by the code's step (definitions to
// the movie's library, placements, labels, sounds and actions to key frames of the timeline, movie-wide settings to
// the movie). Counts frames from 1.
class SWFTagParser {
public:
    // Sprites nested deeper than this are kept as plain tags: each level copies its body.
    static constexpr int MaxSpriteDepth = 8;

    explicit SWFTagParser(SWFTimeline *timeline) : _timeline(timeline) {}

    // Makes, stores and attaches the tag of one record. A body its class cannot parse leaves a plain tag with the
    // raw body in the tag list, outside the library, so that the movie writes back unchanged.
    void data(SWFData &body, int type, bool isLong);
    // The tag of a code without class, or of a body its class could not read: it keeps the body, if any.
    [[nodiscard]] static std::shared_ptr<SWFTag> plainTag(int type, int version, SWFData &body);

    [[nodiscard]] SWFTimeline *timeline() const { return _timeline; }
    [[nodiscard]] int frame() const { return _frame; }

    // The movie at the root of the timeline's parent chain, or none.
    [[nodiscard]] SWFMovie *mainMovie() const;
    // How many sprites enclose the timeline: 0 for the movie.
    [[nodiscard]] int spriteDepth() const;

    void tagEnd(const std::shared_ptr<SWFTag> &tag);
    void tagShowFrame(const std::shared_ptr<SWFTag> &tag);
    void tagLibrary(const std::shared_ptr<SWFTag> &tag);
    void tagPlaceObject(const std::shared_ptr<SWFTag> &tag);
    void tagRemoveObject(const std::shared_ptr<SWFTag> &tag);
    void tagDefineBits(const std::shared_ptr<SWFTag> &tag);
    void tagDefineButton(const std::shared_ptr<SWFTag> &tag);
    void tagJPEGTables(const std::shared_ptr<SWFTag> &tag);
    void tagSetBackgroundColor(const std::shared_ptr<SWFTag> &tag);
    void tagDefineText(const std::shared_ptr<SWFTag> &tag);
    void tagDefineEditText(const std::shared_ptr<SWFTag> &tag);
    void tagDefineFontInfo(const std::shared_ptr<SWFTag> &tag);
    void tagDoAction(const std::shared_ptr<SWFTag> &tag);
    void tagStartSound(const std::shared_ptr<SWFTag> &tag);
    void tagSoundStreamHead(const std::shared_ptr<SWFTag> &tag);
    void tagSoundStreamBlock(const std::shared_ptr<SWFTag> &tag);
    void tagProtect(const std::shared_ptr<SWFTag> &tag);
    void tagFrameLabel(const std::shared_ptr<SWFTag> &tag);
    void tagExportAssets(const std::shared_ptr<SWFTag> &tag);
    void tagEnableDebugger(const std::shared_ptr<SWFTag> &tag);
    void tagDoInitAction(const std::shared_ptr<SWFTag> &tag);
    void tagVideoFrame(const std::shared_ptr<SWFTag> &tag);

private:
    // A text whose font the movie only imports reports it to the font-mapping service.
    void reportImportedFont(int fontID);

    SWFTimeline *_timeline;
    int _frame = 1;
};
