/*
 * Keeps a timeline's tags in file order and, beside them, layers of key frames keyed by depth.
 * While a movie is read, the tag and frame setters file each object under a layer, with labels,
 * actions and sounds in depth ranges of their own. initObjects then fills in what move placements
 * inherit, and displayListAtIndex answers what stands on stage at a frame. Edits to placements and
 * actions change these shared objects in place and post a notification; those to placements
 * register their own reversal first. Lookups of characters go through the main movie, found by
 * following parent timelines.
 */
#include "model/timeline/SWFTimeline.h"

#include "model/ControlTags.h"
#include "model/TagCode.h"
#include "model/sound/SoundStreamHead.h"
#include "model/sound/StartSound.h"
#include "model/timeline/ActionTag.h"
#include "model/timeline/PlaceObject.h"
#include "model/timeline/RemoveObject.h"
#include "model/timeline/SWFDoAction.h"
#include "model/timeline/SWFDoInitAction.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"

#include <algorithm>
#include <array>
#include <functional>

namespace {

// The control tags a sprite export writes.
constexpr std::array<int, 12> kSpriteTagCodes = {
    TagCode::End,          TagCode::ShowFrame,     TagCode::PlaceObject,     TagCode::RemoveObject,
    TagCode::DoAction,     TagCode::StartSound,    TagCode::SoundStreamHead, TagCode::SoundStreamBlock,
    TagCode::PlaceObject2, TagCode::RemoveObject2, TagCode::FrameLabel,      TagCode::PlaceObject3};

// Layers below a base depth that non-placement key frames may use.
constexpr int kSpecialLayerRange = 511;

// Accepts null and answers true for version 3 as well; initObjects relies on the type check here
// for its static cast.
bool isPlacementV2(const SWFTag *tag) {
    return tag && dynamic_cast<const PlaceObject *>(tag) && tag->isKindOfType(TagCode::PlaceObject2);
}

// A move placement takes the carried value when it lacks its own and one is carried; otherwise its own value
// is carried on.
template <class T, class Get, class Set>
void carryField(PlaceObject &p, bool has, bool carrying, T &carried, Get get, Set set) {
    // With a carried ratio of 40, a move without the ratio flag receives 40, while one that sets
    // 10 keeps it and passes 10 on to later moves.
    if (!has && carrying)
        (p.*set)(carried);
    else
        carried = (p.*get)();
}

// All four corners are needed because a rotation can make any of them the outermost. A rectangle
// 10 wide and 20 high at the origin, turned a quarter, spans x from -20 to 0 and y from 0 to 10.
Rect transformedBounds(const Rect &r, const AffineTransform &t) {
    Point corners[4] = {t.transformPoint({r.minX(), r.minY()}), t.transformPoint({r.maxX(), r.minY()}),
                        t.transformPoint({r.minX(), r.maxY()}), t.transformPoint({r.maxX(), r.maxY()})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Point &p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

} // namespace

// What an instance removal changed, so that its undo puts back exactly what was there.
struct SWFTimeline::Removal {
    std::shared_ptr<PlaceObject> place;
    int characterId;
    bool move, hasCharacter;
    Rect bounds;
    // Stays null when the following key frame is not a move placement; the fields below then hold
    // nothing to restore.
    std::shared_ptr<PlaceObject> next;
    int nextCharacterId = 0;
    std::optional<AffineTransform> nextTransform;
    std::optional<SWFColorTransform> nextColorTransform;
    bool nextMove = false, nextHasCharacter = false, nextHasMatrix = false, nextHasColorTransform = false;
};

SWFTimeline::SWFTimeline(int type, int version) : SWFSymbol(type, version) {}

SWFTimeline::~SWFTimeline() = default;

SWFTimeline *SWFTimeline::mainMovie() const {
    // Up the chain of defining timelines to the one that is its own parent; sprites nested in sprites
    // (damaged movies) sit more than two levels below it. The walk is bounded so a broken chain ends.
    const SWFTimeline *timeline = this;
    for (int steps = 0; timeline && steps < 64; ++steps) {
        SWFTimeline *parent = timeline->_parentTimeline;
        if (parent == timeline)
            return parent;
        timeline = parent;
    }
    // Reached when the chain runs out or is longer than the bound; the callers in this class then
    // do without a movie.
    return nullptr;
}

// The nearest manager up the chain wins. The main timeline is its own parent, so without the
// second test the recursion would not end there.
UndoManager *SWFTimeline::undoManager() const {
    if (_undoManager)
        return _undoManager;
    return _parentTimeline && _parentTimeline != this ? _parentTimeline->undoManager() : nullptr;
}

// Makes the layer at first use and records its depth once, so that the sort list has one entry for
// each layer.
ZezazLayer *SWFTimeline::layerAtDepth(int depth) {
    auto &layer = _layers[depth];
    if (!layer) {
        layer = std::make_unique<ZezazLayer>(depth, this);
        _sort.push_back(depth);
    }
    return layer.get();
}

// Walks down from the base to the first depth that has no layer yet or whose layer is free at the
// frame. If the base layer already has a key frame there, the one below it is tried. The last
// depth, 511 below the base, is returned even when occupied, which is what ends the loop.
ZezazLayer *SWFTimeline::layerFromDepth(int base, int frame) {
    for (int depth = base;; depth--) {
        auto it = _layers.find(depth);
        if (it == _layers.end())
            return layerAtDepth(depth);
        if (!it->second->containsFrameWithNumber(frame) || depth == base - kSpecialLayerRange)
            return it->second.get();
    }
}

// Depths are sorted highest first, the order sortedLayers passes on.
const std::vector<int> &SWFTimeline::layerDepths() {
    if (!_sorted) {
        std::sort(_sort.begin(), _sort.end(), std::greater<>());
        _sorted = true;
    }
    return _sort;
}

// A timeline without layers first gets one at depth 1 with an empty removal in frame 0, so callers
// have at least one layer to work with.
const std::vector<ZezazLayer *> &SWFTimeline::sortedLayers() {
    if (_layers.empty())
        layerAtDepth(1)->setKeyFrameObject(0, RemoveObject::emptyRemoval());
    if (_sortedLayers)
        return *_sortedLayers;
    _sortedLayers.emplace();
    for (int depth : layerDepths())
        _sortedLayers->push_back(_layers.at(depth).get());
    return *_sortedLayers;
}

void SWFTimeline::removeTag(const SWFTag *tag) {
    std::erase_if(_tags, [tag](const auto &t) { return t.get() == tag; });
}

// An index past the end appends instead of running outside the vector.
void SWFTimeline::insertTag(std::shared_ptr<SWFTag> tag, size_t index) {
    _tags.insert(_tags.begin() + static_cast<long>(std::min(index, _tags.size())), std::move(tag));
}

size_t SWFTimeline::indexOfTag(const SWFTag *tag) const {
    for (size_t i = 0; i < _tags.size(); i++)
        if (_tags[i].get() == tag)
            return i;
    return NotFound;
}

// Keeps the tags' order and leaves out definitions and other codes missing from the table.
SWFTimeline::Tags SWFTimeline::spriteTags() const {
    Tags out;
    for (const auto &tag : _tags)
        if (std::find(kSpriteTagCodes.begin(), kSpriteTagCodes.end(), tag->type()) != kSpriteTagCodes.end())
            out.push_back(tag);
    return out;
}

// Collects, in tag order, the action tags, the later-version placements that have clip actions,
// and whatever a nested timeline contributes through its own override; a sprite adds its nested
// tags without itself.
SWFTimeline::Tags SWFTimeline::actionTags() const {
    Tags out;
    for (const auto &tag : _tags) {
        auto *place = dynamic_cast<PlaceObject *>(tag.get());
        if (dynamic_cast<ActionTag *>(tag.get()))
            out.push_back(tag);
        else if (place && place->isKindOfType(TagCode::PlaceObject2) && place->clipActions())
            out.push_back(tag);
        else if (auto *timeline = dynamic_cast<SWFTimeline *>(tag.get()))
            timeline->appendActionTagsToParent(out, tag);
    }
    return out;
}

// The index is taken before the tag goes, so insertActionTag can put it back at the same spot with
// the value returned here.
SWFTimeline::ActionTagPlace SWFTimeline::removeActionTag(const std::shared_ptr<SWFTag> &tag) {
    ActionTagPlace place{indexOfTag(tag.get()), nullptr};
    const SWFTimeline *runner = this;
    // Initialisation actions sit in the list of one timeline but on a key frame of the sprite they
    // name, so the search has to run in that sprite.
    if (auto *init = dynamic_cast<SWFDoInitAction *>(tag.get())) {
        SWFTimeline *movie = mainMovie();
        runner = movie ? dynamic_cast<SWFTimeline *>(movie->symbolWithID(init->objectID())) : nullptr;
    }
    if (runner && (place.keyFrame = runner->keyFrameWithActions(tag.get())))
        place.keyFrame->setActions(nullptr);
    removeTag(tag.get());
    postPlacementDidChange();
    return place;
}

void SWFTimeline::insertActionTag(const std::shared_ptr<SWFTag> &tag, const ActionTagPlace &place) {
    // NotFound means the tag was not in this list when it was removed, so only the key frame gets
    // it back.
    if (place.index != NotFound)
        insertTag(tag, place.index);
    if (place.keyFrame)
        place.keyFrame->setActions(tag);
    postPlacementDidChange();
}

// Compares by identity, so the tag must not be null: null would match the first key frame without
// actions.
std::shared_ptr<ZezazFrame> SWFTimeline::keyFrameWithActions(const SWFTag *tag) const {
    for (const auto &[depth, layer] : _layers)
        for (const auto &frame : layer->frames())
            if (frame->actions().get() == tag)
                return frame;
    return nullptr;
}

// Bounds that were set win over computed ones. An empty rectangle stands for "not known", so a
// timeline that computes to nothing is computed again at the next call. During a computation a
// nested call gets the still empty result, which ends the recursion.
Rect SWFTimeline::bounds() const {
    if (!(_bounds == Rect()))
        return _bounds;
    // A timeline that places itself, directly or through its definitions, adds nothing the second time.
    if (_computedBounds == Rect() && !_computingBounds) {
        _computingBounds = true;
        _computedBounds = computeBounds();
        _computingBounds = false;
    }
    return _computedBounds;
}

// Joins the bounds of every placed character over all frames, not those of a single frame.
// Characters are looked up in the main movie, and a placement whose ID finds no symbol there adds
// nothing.
Rect SWFTimeline::computeBounds() const {
    Rect result;
    SWFTimeline *movie = mainMovie();
    if (!movie)
        return result;
    for (const auto &tag : _tags) {
        auto *place = dynamic_cast<const PlaceObject *>(tag.get());
        if (!place)
            continue;
        auto *symbol = dynamic_cast<const SWFSymbol *>(movie->definitionWithID(place->characterId()));
        if (!symbol)
            continue;
        Rect r = symbol->bounds();
        if (place->transform())
            r = transformedBounds(r, *place->transform());
        if (!(r == Rect()))
            result = result.unionWith(r);
    }
    return result;
}

// The index counts from 0. The result is a member that the next call clears and refills, so a
// caller who needs it longer must copy it.
const SWFTimeline::DisplayList &SWFTimeline::displayListAtIndex(int index, bool include) {
    _displayList.clear();
    if (index >= _frameCount)
        return _displayList;
    const auto &layers = sortedLayers();
    // Layers are sorted highest depth first; going through them backwards puts the lowest depth
    // first in the list, which is drawing order from back to front.
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        ZezazLayer *layer = *it;
        if (layer->hidden() || layer->frames().empty())
            continue;
        std::shared_ptr<ZezazFrame> entry;
        // Relies on key frames being in ascending order. With key frames at 0 and 5, index 3 finds
        // frame 0 when include is set and nothing otherwise, while index 5 finds frame 5 either
        // way.
        for (const auto &frame : layer->frames()) {
            if (frame->number() == index) {
                entry = frame;
                break;
            }
            if (frame->number() > index)
                break;
            if (include)
                entry = frame;
        }
        // A removal is an entry too but not a placement, so a layer whose latest key frame removes
        // its object shows nothing.
        if (entry && dynamic_cast<PlaceObject *>(entry->object().get()))
            _displayList.push_back(entry);
    }
    return _displayList;
}

// Runs once after the layers are filled. Move placements hold only what changes, so the full state
// is built up by walking each layer's key frames in order.
void SWFTimeline::initObjects() {
    if (_inited)
        return;
    for (ZezazLayer *layer : sortedLayers()) {
        // The carried values start afresh for each layer, since a move refers to the object at its
        // own depth.
        int characterId = -1, ratio = 0, clipDepth = 0, blendMode = 0;
        std::optional<AffineTransform> transform;
        std::optional<SWFColorTransform> colorTransform;
        std::optional<std::string> name;
        std::shared_ptr<ActionScript> clipActions;
        std::shared_ptr<FilterList> filters;
        for (const auto &frame : layer->frames()) {
            // Removals and first-version placements are passed over and leave the carried values
            // as they are.
            if (!isPlacementV2(frame->object().get()))
                continue;
            auto &p = static_cast<PlaceObject &>(*frame->object());
            // A placement that is not a move starts a new instance, so its values replace all
            // carried ones, including with absent values.
            if (!p.placeFlagMove()) {
                characterId = p.characterId();
                transform = p.transform();
                colorTransform = p.colorTransform();
                ratio = p.ratio();
                name = p.instanceName();
                clipDepth = p.clipDepth();
                clipActions = p.clipActions();
                blendMode = p.blendMode();
                filters = p.filterList();
                continue;
            }
            // Only values are filled in. The presence flags stay down, so an inherited value is
            // not written into the tag's body.
            carryField(p, p.placeFlagHasCharacter(), characterId != -1, characterId, &PlaceObject::characterId,
                       &PlaceObject::setCharacterID);
            carryField(p, p.placeFlagHasMatrix(), transform.has_value(), transform, &PlaceObject::transform,
                       &PlaceObject::setTransform);
            carryField(p, p.placeFlagHasColorTransform(), colorTransform.has_value(), colorTransform,
                       &PlaceObject::colorTransform, &PlaceObject::setColorTransform);
            carryField(p, p.placeFlagHasRatio(), ratio != 0, ratio, &PlaceObject::ratio, &PlaceObject::setRatio);
            carryField(p, p.placeFlagHasName(), name.has_value(), name, &PlaceObject::instanceName,
                       &PlaceObject::setInstanceName);
            carryField(p, p.placeFlagHasClipDepth(), clipDepth != 0, clipDepth, &PlaceObject::clipDepth,
                       &PlaceObject::setClipDepth);
            carryField(p, p.placeFlagHasClipActions(), clipActions != nullptr, clipActions, &PlaceObject::clipActions,
                       &PlaceObject::setClipActions);
            carryField(p, p.placeFlagHasBlendMode(), blendMode != 0, blendMode, &PlaceObject::blendMode,
                       &PlaceObject::setBlendMode);
            carryField(p, p.placeFlagHasFilterList(), filters != nullptr, filters, &PlaceObject::filterList,
                       &PlaceObject::setFilterList);
        }
    }
    _inited = true;
}

// Looks in the layer of the placement's own depth, so that depth must match the layer holding it.
// The result may be a removal, and is null after the last key frame.
std::shared_ptr<SWFTag> SWFTimeline::nextObject(const PlaceObject *place) const {
    auto it = _layers.find(place->depth());
    if (it == _layers.end())
        return nullptr;
    const auto &frames = it->second->frames();
    for (size_t i = 0; i < frames.size(); i++)
        if (frames[i]->object().get() == place)
            return i + 1 < frames.size() ? frames[i + 1]->object() : nullptr;
    return nullptr;
}

void SWFTimeline::postPlacementDidChange() {
    NotificationCenter::defaultCenter().postNotificationName("PlacementDidChangeNotification", this);
}

// Takes an instance off the stage but leaves its tag and key frame in place, so that placeObject
// can fill it again. State is recorded before anything changes.
void SWFTimeline::removeObject(const std::shared_ptr<PlaceObject> &place) {
    auto removal = std::make_shared<Removal>();
    removal->place = place;
    removal->characterId = place->characterId();
    removal->move = place->placeFlagMove();
    removal->hasCharacter = place->placeFlagHasCharacter();
    removal->bounds = place->bounds();
    auto next = std::dynamic_pointer_cast<PlaceObject>(nextObject(place.get()));
    // Only a move depends on this placement for what it does not set itself; any other follower
    // needs no change.
    if (next && next->isKindOfType(TagCode::PlaceObject2) && next->placeFlagMove()) {
        removal->next = next;
        removal->nextCharacterId = next->characterId();
        removal->nextTransform = next->transform();
        removal->nextColorTransform = next->colorTransform();
        removal->nextMove = next->placeFlagMove();
        removal->nextHasCharacter = next->placeFlagHasCharacter();
        removal->nextHasMatrix = next->placeFlagHasMatrix();
        removal->nextHasColorTransform = next->placeFlagHasColorTransform();
    }
    // The closure keeps the recorded state and its placements alive but holds the timeline by
    // plain pointer, so the timeline must outlive the undo entry.
    if (UndoManager *undo = undoManager())
        undo->registerUndo([this, removal] { restoreObject(removal); });

    // The next placement becomes the one that puts the instance on stage; a flag goes up only with its value.
    if (removal->next) {
        // If the removed placement showed character 7 with a matrix and the next one only changed
        // the colour, the next now names 7 and takes that matrix, keeping its own colour.
        next->setPlaceFlagMove(false);
        if (!next->placeFlagHasCharacter()) {
            next->setCharacterID(place->characterId());
            next->setPlaceFlagHasCharacter(true);
        }
        if (!next->placeFlagHasMatrix() && place->transform()) {
            next->setTransform(place->transform());
            next->setPlaceFlagHasMatrix(true);
        }
        if (!next->placeFlagHasColorTransform() && place->colorTransform()) {
            next->setColorTransform(place->colorTransform());
            next->setPlaceFlagHasColorTransform(true);
        }
    }
    // The ID -1 marks a placement without a character. First-version placements have no flags to
    // lower, hence the test after it.
    place->setCharacterID(-1);
    if (place->isKindOfType(TagCode::PlaceObject2)) {
        place->setPlaceFlagMove(false);
        place->setPlaceFlagHasCharacter(false);
    }
    place->setBounds(Rect());
    postPlacementDidChange();
}

// Registers removeObject before putting the values back, so undo and redo alternate between the
// two methods. The placement's own transforms are not restored because the removal never touched
// them.
void SWFTimeline::restoreObject(const std::shared_ptr<Removal> &removal) {
    auto place = removal->place;
    if (UndoManager *undo = undoManager())
        undo->registerUndo([this, place] { removeObject(place); });
    place->setCharacterID(removal->characterId);
    place->setPlaceFlagMove(removal->move);
    place->setPlaceFlagHasCharacter(removal->hasCharacter);
    place->setBounds(removal->bounds);
    // The flags are restored together with their values; values alone would not be written.
    if (auto &next = removal->next) {
        next->setCharacterID(removal->nextCharacterId);
        next->setTransform(removal->nextTransform);
        next->setColorTransform(removal->nextColorTransform);
        next->setPlaceFlagMove(removal->nextMove);
        next->setPlaceFlagHasCharacter(removal->nextHasCharacter);
        next->setPlaceFlagHasMatrix(removal->nextHasMatrix);
        next->setPlaceFlagHasColorTransform(removal->nextHasColorTransform);
    }
    postPlacementDidChange();
}

// Puts a character on an existing placement and lets the next one lean on it where they agree. Its
// undo is removeObject, which hands the next placement back a matrix or colour transform dropped
// here.
void SWFTimeline::placeObject(const std::shared_ptr<PlaceObject> &place, int characterId) {
    if (UndoManager *undo = undoManager())
        undo->registerUndo([this, place] { removeObject(place); });
    place->setPlaceFlagMove(false);
    place->setPlaceFlagHasCharacter(true);
    place->setCharacterID(characterId);
    auto next = std::dynamic_pointer_cast<PlaceObject>(nextObject(place.get()));
    if (next && next->isKindOfType(TagCode::PlaceObject2) && next->characterId() != -1) {
        // The same character in the next key frame means the instance goes on, so it becomes a
        // move instead of a second placing.
        if (next->characterId() == characterId)
            next->setPlaceFlagMove(true);
        // An equal matrix is dropped from the next placement because a move without one keeps the
        // matrix already in effect; the colour transform below is treated alike.
        if (next->transform() && place->transform() && next->transform()->isEqualToTransform(*place->transform())) {
            next->setPlaceFlagMove(true);
            next->setPlaceFlagHasMatrix(false);
            next->setTransform(std::nullopt);
        }
        if (next->colorTransform() && place->colorTransform() &&
            next->colorTransform()->isEqualToColorTransform(*place->colorTransform())) {
            next->setPlaceFlagMove(true);
            next->setPlaceFlagHasColorTransform(false);
            next->setColorTransform(std::nullopt);
        }
    }
    postPlacementDidChange();
}

void SWFTimeline::tagPlaceObject(const std::shared_ptr<PlaceObject> &place, int frame) {
    // Frames arrive counted from 1 and are stored from 0, so frame 1 becomes key frame 0, here and
    // in the setters below.
    layerAtDepth(place->depth())->setKeyFrameObject(frame - 1, place);
}

void SWFTimeline::tagRemoveObject(const std::shared_ptr<RemoveObject> &removal, int frame) {
    layerAtDepth(removal->depth())->setKeyFrameObject(frame - 1, removal);
}

void SWFTimeline::setFrameLabel(const std::shared_ptr<FrameLabel> &label, int frame) {
    // Asking with frame -1 finds no key frame while these count from 0, so labels gather in the
    // base layer instead of moving down as actions do.
    layerFromDepth(LabelLayerDepth, -1)->setKeyFrameLabel(frame - 1, label);
}

void SWFTimeline::setFrameAction(const std::shared_ptr<SWFTag> &actions, int frame) {
    if (dynamic_cast<SWFDoAction *>(actions.get())) {
        // A second set of actions in one frame finds the first layer taken and goes to the one
        // below, so neither replaces the other.
        layerFromDepth(LabelLayerDepth, frame - 1)->setKeyFrameActions(frame - 1, actions);
    } else if (auto *init = dynamic_cast<SWFDoInitAction *>(actions.get())) {
        SWFTimeline *movie = mainMovie();
        auto *sprite = movie ? dynamic_cast<SWFTimeline *>(movie->symbolWithID(init->objectID())) : nullptr;
        // Without the named sprite there is no layer to hold the actions, so they get no key
        // frame.
        if (!sprite)
            return;
        sprite->layerFromDepth(InitActionLayerDepth, frame - 1)->setKeyFrameActions(frame - 1, actions);
        // A sprite still at zero frames gets one, because displayListAtIndex returns nothing for
        // an index at or past the frame count.
        if (sprite->frameCount() == 0)
            sprite->setFrameCount(1);
    }
}

void SWFTimeline::tagStartSound(const std::shared_ptr<StartSound> &sound, int frame) {
    // Sounds and stream heads share one depth range, so a frame with both spreads them over two
    // layers.
    layerFromDepth(SoundLayerDepth, frame - 1)->setKeyFrameStartSound(frame - 1, sound);
}

void SWFTimeline::tagSoundStreamHead(const std::shared_ptr<SoundStreamHead> &head, int frame) {
    layerFromDepth(SoundLayerDepth, frame - 1)->setKeyFrameSoundStreamHead(frame - 1, head);
}
