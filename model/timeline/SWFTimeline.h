#pragma once

#include "model/SWFSymbol.h"
#include "model/timeline/ZezazLayer.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class FrameLabel;
class PlaceObject;
class RemoveObject;
class SoundStreamHead;
class StartSound;
class UndoManager;

// The frames and layers of the movie, a sprite or a button: every tag in file order, and one layer per depth
// whose key frames hold the placements, removals, labels, sounds and actions of that depth.
class SWFTimeline : public SWFSymbol {
public:
    using Tags = std::vector<std::shared_ptr<SWFTag>>;
    using DisplayList = std::vector<std::shared_ptr<ZezazFrame>>;
    static constexpr size_t NotFound = static_cast<size_t>(-1);

    // The base depths of the layers that are not placements: sounds, labels and frame actions, init actions.
    static constexpr int SoundLayerDepth = 65536;
    static constexpr int LabelLayerDepth = 66048;
    static constexpr int InitActionLayerDepth = 66560;

    SWFTimeline(int type, int version);
    SWFTimeline(int type, int version, SWFData &data) : SWFTimeline(type, version) { _data = data; }
    ~SWFTimeline() override;

    [[nodiscard]] int frameCount() const { return _frameCount; }
    void setFrameCount(int n) { _frameCount = n; }
    [[nodiscard]] int currentFrame() const { return _currentFrame; }
    void setCurrentFrame(int n) { _currentFrame = n; }
    [[nodiscard]] SWFTimeline *parentTimeline() const { return _parentTimeline; }
    void setParentTimeline(SWFTimeline *parent) { _parentTimeline = parent; }
    // The movie, for every timeline one or two levels below it (the movie is its own parent).
    [[nodiscard]] SWFTimeline *mainMovie() const;
    // The library definition under a character ID; the movie answers from its library, other timelines none.
    [[nodiscard]] virtual SWFTag *symbolWithID(int) const { return nullptr; }
    // The same where ID 0 names a definition rather than the main timeline.
    [[nodiscard]] virtual SWFTag *definitionWithID(int) const { return nullptr; }

    // Where removals and restorations of instances record their inverses: the one given (the document's), or
    // else the parent's.
    [[nodiscard]] UndoManager *undoManager() const;
    void setUndoManager(UndoManager *manager) { _undoManager = manager; }

    [[nodiscard]] size_t layerCount() const { return _layers.size(); }
    // Top layer first; built on the first request and kept. A timeline without layers first gets a layer at
    // depth 1 holding an empty removal.
    const std::vector<ZezazLayer *> &sortedLayers();
    const std::vector<int> &layerDepths();
    ZezazLayer *layerAtDepth(int depth);
    // The first layer at or below base (by at most 511) without a key frame at frame.
    ZezazLayer *layerFromDepth(int base, int frame);

    [[nodiscard]] const Tags &tags() const { return _tags; }
    void addTag(std::shared_ptr<SWFTag> tag) { _tags.push_back(std::move(tag)); }
    void removeTag(const SWFTag *tag);
    void insertTag(std::shared_ptr<SWFTag> tag, size_t index);
    [[nodiscard]] size_t indexOfTag(const SWFTag *tag) const;
    [[nodiscard]] Tags spriteTags() const;
    // Frame and init actions, buttons with actions and placements of versions 2 and 3 holding clip actions (read or
    // carried forward), in file order with those of each sprite where it stands.
    [[nodiscard]] Tags actionTags() const;
    // What a tag that is itself a timeline adds to its parent's action tags: nothing here; sprites add their
    // own action tags, buttons themselves when they have actions.
    virtual void appendActionTagsToParent(Tags &, const std::shared_ptr<SWFTag> &) const {}

    // Where frame or init actions stood before removeActionTag took them out.
    struct ActionTagPlace {
        size_t index = NotFound;
        std::shared_ptr<ZezazFrame> keyFrame;
    };
    // Takes frame or init actions out of this timeline's tags and off the key frame that runs them (for init
    // actions, the initialised sprite's), so that the views and every save leave them out alike; answers where
    // they stood.
    ActionTagPlace removeActionTag(const std::shared_ptr<SWFTag> &tag);
    // Puts them back where they stood.
    void insertActionTag(const std::shared_ptr<SWFTag> &tag, const ActionTagPlace &place);
    // The key frame of this timeline whose actions are the tag, or none.
    [[nodiscard]] std::shared_ptr<ZezazFrame> keyFrameWithActions(const SWFTag *tag) const;
    // The actions of a button or placement changed: the timeline's views rebuild as after a placement change.
    void postActionsDidChange() { postPlacementDidChange(); }

    // The union of the placed definitions' bounds, computed once it is not empty.
    [[nodiscard]] Rect bounds() const override;

    // The key frames of frame index (from 0), back to front; with include, each layer's placement in force.
    // The list is the timeline's own, refilled by each call.
    const DisplayList &displayListAtIndex(int index, bool include);
    // Carries placement values forward along each layer, once.
    void initObjects();
    // The object of the key frame after the placement's on its layer, or none.
    [[nodiscard]] std::shared_ptr<SWFTag> nextObject(const PlaceObject *place) const;
    // Removes a placed instance, with undo; the placement stays in its key frame with character -1.
    void removeObject(const std::shared_ptr<PlaceObject> &place);
    // Gives a removed placement its character again, with undo.
    void placeObject(const std::shared_ptr<PlaceObject> &place, int characterId);

    // Attachment while parsing; frame counts from 1.
    void tagPlaceObject(const std::shared_ptr<PlaceObject> &place, int frame);
    void tagRemoveObject(const std::shared_ptr<RemoveObject> &removal, int frame);
    void setFrameLabel(const std::shared_ptr<FrameLabel> &label, int frame);
    void setFrameAction(const std::shared_ptr<SWFTag> &actions, int frame);
    void tagStartSound(const std::shared_ptr<StartSound> &sound, int frame);
    void tagSoundStreamHead(const std::shared_ptr<SoundStreamHead> &head, int frame);

private:
    struct Removal;
    void restoreObject(const std::shared_ptr<Removal> &removal);
    void postPlacementDidChange();
    [[nodiscard]] Rect computeBounds() const;

    int _frameCount = 0;
    int _currentFrame = 0;
    std::map<int, std::unique_ptr<ZezazLayer>> _layers;
    std::vector<int> _sort;
    std::optional<std::vector<ZezazLayer *>> _sortedLayers;
    SWFTimeline *_parentTimeline = nullptr;
    Tags _tags;
    DisplayList _displayList;
    bool _sorted = false;
    bool _inited = false;
    UndoManager *_undoManager = nullptr;
    mutable Rect _computedBounds;
    mutable bool _computingBounds = false;
};
