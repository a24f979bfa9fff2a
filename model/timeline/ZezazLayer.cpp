/*
 * Keeps one depth's key frames in a vector sorted by number, so that lookups can use binary
 * search. The keyed setters all go through frameWithNumber, which finds the frame or creates it in
 * its sorted place, so placement, label, sound and actions of one number meet in one frame object.
 * Lookups through frameAt create nothing.
 */
#include "model/timeline/ZezazLayer.h"

#include "model/ControlTags.h"
#include "model/TagCode.h"
#include "model/sound/SoundStreamHead.h"
#include "model/sound/StartSound.h"
#include "model/timeline/PlaceObject.h"
#include "model/timeline/RemoveObject.h"

#include <algorithm>

namespace {

// The first key frame numbered n or later: a search, since a long timeline asks for each of its frames in turn.
ZezazLayer::Frames::const_iterator firstFrameFrom(const ZezazLayer::Frames &frames, int n) {
    return std::lower_bound(frames.begin(), frames.end(), n, [](const std::shared_ptr<ZezazFrame> &frame, int number) {
        return frame->number() < number;
    });
}

} // namespace

bool ZezazLayer::containsFrameWithNumber(int n) const {
    return frameAt(n) != nullptr;
}

std::shared_ptr<ZezazFrame> ZezazLayer::frameAt(int n) const {
    // The search may stop at a later frame: with key frames 0 and 5, asking for 3 lands on 5, so
    // the number is checked.
    auto it = firstFrameFrom(_frames, n);
    return it != _frames.end() && (*it)->number() == n ? *it : nullptr;
}

std::shared_ptr<ZezazFrame> ZezazLayer::frameWithNumber(int n) {
    // A layer's first key frame is numbered 0: asking an empty layer for 5 leaves frames 0 and 5.
    if (_frames.empty() && n != 0)
        _frames.push_back(std::make_shared<ZezazFrame>(0, RemoveObject::emptyRemoval()));
    // Searched only after the append above, which can invalidate iterators.
    auto it = firstFrameFrom(_frames, n);
    if (it != _frames.end() && (*it)->number() == n)
        return *it;
    // Inserting before the first later frame keeps the order: 3 goes between 0 and 5.
    return *_frames.insert(it, std::make_shared<ZezazFrame>(n, RemoveObject::emptyRemoval()));
}

void ZezazLayer::insertFrame(std::shared_ptr<ZezazFrame> frame, size_t) {
    if (_frames.empty() && frame->number() != 0)
        _frames.push_back(std::make_shared<ZezazFrame>(0, RemoveObject::emptyRemoval()));
    // No sorting happens here, so the number must exceed the last one or the binary searches fail.
    _frames.push_back(std::move(frame));
}

void ZezazLayer::removeFrameAtIndex(size_t index) {
    if (index < _frames.size())
        _frames.erase(_frames.begin() + static_cast<long>(index));
}

void ZezazLayer::removeFrame(const ZezazFrame *frame) {
    // Matches by identity, not number; a frame not in this layer changes nothing.
    std::erase_if(_frames, [frame](const auto &f) { return f.get() == frame; });
}

void ZezazLayer::setKeyFrameObject(int n, std::shared_ptr<SWFTag> object) {
    auto frame = frameWithNumber(n);
    auto *old = dynamic_cast<PlaceObject *>(frame->object().get());
    auto *place = dynamic_cast<PlaceObject *>(object.get());
    // A frame just created holds a removal, so old is null and nothing is inherited from earlier
    // key frames here.
    if (old && place && place->isKindOfType(TagCode::PlaceObject2) && place->placeFlagMove()) {
        if (!place->placeFlagHasCharacter())
            place->setCharacterID(old->characterId());
        if (!place->placeFlagHasMatrix())
            place->setTransform(old->transform());
        if (!place->placeFlagHasColorTransform())
            place->setColorTransform(old->colorTransform());
        if (!place->placeFlagHasRatio())
            place->setRatio(old->ratio());
        if (!place->placeFlagHasName())
            place->setInstanceName(old->instanceName());
        if (!place->placeFlagHasClipDepth())
            place->setClipDepth(old->clipDepth());
        if (!place->placeFlagHasClipActions())
            place->setClipActions(old->clipActions());
    }
    // Must come last: old is a raw pointer into the object that this releases.
    frame->setObject(std::move(object));
}

void ZezazLayer::setKeyFrameLabel(int n, std::shared_ptr<FrameLabel> label) {
    frameWithNumber(n)->setFrameLabel(std::move(label));
}

void ZezazLayer::setKeyFrameStartSound(int n, std::shared_ptr<StartSound> sound) {
    frameWithNumber(n)->setStartSound(std::move(sound));
}

void ZezazLayer::setKeyFrameSoundStreamHead(int n, std::shared_ptr<SoundStreamHead> head) {
    frameWithNumber(n)->setSoundStreamHead(std::move(head));
}

void ZezazLayer::setKeyFrameActions(int n, std::shared_ptr<SWFTag> actions) {
    frameWithNumber(n)->setActions(std::move(actions));
}
