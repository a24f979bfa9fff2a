#include "model/timeline/DefineSprite.h"

#include "model/SWFMovie.h"
#include "model/SWFTagParser.h"
#include "model/TagCode.h"
#include "model/io/SWFRecordHeader.h"
#include "model/sound/SoundStreamHead.h"
#include "platform/PlatformException.h"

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
    // The end of the body ends the records as an End record does, and a record cut inside the body ends them
    // there, keeping what came before; a record whose class fails stays as the parser left it. So does the
    // movie's own loop.
    while (data.remaining() >= 2) {
        SWFRecordHeader header;
        SWFData body;
        try {
            header = SWFRecordHeader::readWithBody(data, body);
        } catch (const RangeException &) {
            break;
        }
        try {
            parser.data(body, header.code, header.isLong);
        } catch (const PlatformException &) {
        }
        if (header.code == TagCode::End)
            return;
    }
    end();
}

Bytes DefineSprite::dataRepresentation() const {
    SWFMutableData out;
    writeDataRepresentation(out, [](SWFMutableData &body, const SWFTag &tag) { tag.appendToData(body); });
    return out.takeData();
}

void DefineSprite::writeDataRepresentation(SWFMutableData &out, const TagWriter &writeTag) const {
    out.writeUI16(_ID);
    out.writeUI16(frameCount());
    for (const auto &tag : tags())
        writeTag(out, *tag);
    // A sprite read without its End record is written with one.
    if (tags().empty() || tags().back()->type() != TagCode::End)
        appendTagRecord(out, 0, {});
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
