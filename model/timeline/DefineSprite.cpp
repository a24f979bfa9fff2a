#include "model/timeline/DefineSprite.h"

#include "model/SWFMovie.h"
#include "model/SWFTagParser.h"
#include "model/TagCode.h"
#include "model/sound/SoundStreamHead.h"

DefineSprite::DefineSprite(int type, int version, SWFTimeline *timeline) : SWFTimeline(type, version) {
    setParentTimeline(timeline);
    if (type == TagCode::DefineSprite)
        _minimumFileFormat = tagMinimumVersion(type);
}

DefineSprite::DefineSprite(int type, int version, SWFData &data, SWFTimeline *timeline)
    : DefineSprite(type, version, timeline) {
    loadDataRepresentation(data);
}

DefineSprite::~DefineSprite() = default;

void DefineSprite::loadDataRepresentation(SWFData &data) {
    _ID = data.readUI16();
    int frameCount = data.readUI16();
    setFrameCount(frameCount == 0 ? 1 : frameCount);
    SWFTagParser parser(this);
    // No recovery inside a sprite: a record that runs past the body fails the whole sprite.
    for (;;) {
        int header = data.readUI16();
        int code = header >> 6;
        uint32_t length = header & 0x3F;
        bool isLong = length == 0x3F;
        if (isLong)
            length = data.readUI32();
        SWFData body = data.read(length);
        parser.data(body, code, isLong);
        if (code == TagCode::End)
            return;
    }
}

Bytes DefineSprite::dataRepresentation() const {
    SWFMutableData out;
    out.writeUI16(_ID);
    out.writeUI16(frameCount());
    for (const auto &tag : tags())
        tag->appendToData(out);
    return Bytes(out.bytes(), out.bytes() + out.length());
}

void DefineSprite::end() {
    if (SWFMovie *movie = SWFMovie::movieOf(this))
        movie->endSoundStream(*this, _soundStreamHead);
}

void DefineSprite::appendActionTagsToParent(Tags &out, const std::shared_ptr<SWFTag> &) const {
    Tags own = actionTags();
    out.insert(out.end(), own.begin(), own.end());
}

void DefineSprite::setSoundStreamHead(std::shared_ptr<SoundStreamHead> head) {
    _soundStreamHead = std::move(head);
}
