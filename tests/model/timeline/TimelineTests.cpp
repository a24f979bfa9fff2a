/*
 * Tests timelines and their layers: where placements, labels, actions and sounds land, what is in
 * view on a frame, how values carry forward, and how removal and undo change the tags. Some tests
 * build tags by hand on TestMovie, TestSprite or a bare SWFTimeline; others load whole movies from
 * bytes. Calls that take a frame from the movie count from 1, while key frames and display lists
 * count from 0, so frame 1 is key frame 0. A placement keeps values apart from the flags that
 * announce them, and many checks look at both.
 */
#include "model/ControlTags.h"
#include "model/MovieTestSupport.h"
#include "model/sound/SoundStreamHead.h"
#include "model/sound/StartSound.h"
#include "model/timeline/PlaceObject.h"
#include "model/timeline/RemoveObject.h"
#include "model/timeline/SWFDoAction.h"
#include "model/timeline/SWFDoInitAction.h"
#include "model/timeline/SWFTimeline.h"
#include "platform/NotificationCenter.h"
#include "platform/PlatformException.h"
#include "platform/UndoManager.h"
#include "script/actions/ActionScript.h"

#include "support/TagVectors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

// A movie with a library: its own parent, and the definition of ID 0.
struct TestMovie : SWFTimeline {
    TestMovie() : SWFTimeline(-1, 6) { setParentTimeline(this); }
    // Owns the definitions; the lookups hand out raw pointers, which are good only while the entry
    // stays in the map. Tests fill it directly, without loading a movie.
    std::map<int, std::shared_ptr<SWFTag>> library;
    // ID 0 answers with the movie itself here but with nothing in definitionWithID, unless a test
    // puts it in the library. The const_cast is needed because a const method returns a pointer
    // that can change the movie.
    SWFTag *symbolWithID(int id) const override {
        return id == 0 ? const_cast<TestMovie *>(this) : definitionWithID(id);
    }
    SWFTag *definitionWithID(int id) const override {
        auto it = library.find(id);
        return it == library.end() ? nullptr : it->second.get();
    }
};

// A sprite that adds its own action tags to its parent's, as sprites do.
struct TestSprite : SWFTimeline {
    TestSprite() : SWFTimeline(39, 6) {}
    // Appends to the caller's list in the sprite's own order, so the sprite's actions appear at
    // the place of the sprite in the parent's listing. The second argument is not used.
    void appendActionTagsToParent(Tags &list, const std::shared_ptr<SWFTag> &) const override {
        for (auto &t : actionTags())
            list.push_back(t);
    }
};

// A negative character ID leaves both the ID and its flag unset, as a move needs. A character or a
// matrix is always set together with its flag, so the placement starts as if its record had stated
// the value.
std::shared_ptr<PlaceObject> place(int depth, int characterId, bool move = false,
                                   std::optional<AffineTransform> matrix = std::nullopt, int code = 26) {
    auto p = std::make_shared<PlaceObject>(code, 6);
    p->setDepth(depth);
    p->setPlaceFlagMove(move);
    if (characterId >= 0) {
        p->setCharacterID(characterId);
        p->setPlaceFlagHasCharacter(true);
    }
    if (matrix) {
        p->setTransform(matrix);
        p->setPlaceFlagHasMatrix(true);
    }
    return p;
}

std::shared_ptr<RemoveObject> removal(int depth) {
    auto r = std::make_shared<RemoveObject>(28, 6);
    r->setDepth(depth);
    return r;
}

std::shared_ptr<SWFDoAction> doAction(const char *body = "00") {
    Bytes b = fromHex(body);
    SWFData data(b);
    return std::make_shared<SWFDoAction>(12, 6, data);
}

// The first two bytes of the body are the sprite's ID, low byte first, and the actions follow:
// "0700 00" names sprite 7 and holds only the end of the actions.
std::shared_ptr<SWFDoInitAction> doInitAction(const char *body) {
    Bytes b = fromHex(body);
    SWFData data(b);
    return std::make_shared<SWFDoInitAction>(59, 6, data);
}

std::vector<int> frameNumbers(const ZezazLayer &layer) {
    std::vector<int> n;
    for (const auto &f : layer.frames())
        n.push_back(f->number());
    return n;
}

// The cast is unchecked, so this may be used only on lists whose objects are all placements.
std::vector<int> depthsOf(const SWFTimeline::DisplayList &list) {
    std::vector<int> d;
    for (const auto &f : list)
        d.push_back(static_cast<PlaceObject &>(*f->object()).depth());
    return d;
}

// Recognizes the blank object that fills a key frame with nothing placed on it: a removal of type
// 28 without a character.
bool isEmptyRemoval(const std::shared_ptr<SWFTag> &object) {
    auto *r = dynamic_cast<RemoveObject *>(object.get());
    return r && r->type() == 28 && r->characterId() == -1;
}

} // namespace

TEST(TimelineLayer, KeyFramesAreMadeInOrder) {
    ZezazLayer late(1, nullptr), first(1, nullptr);
    auto p = place(1, 5);
    // A layer has to begin at frame 0. Setting frame 3 first therefore also makes a blank key
    // frame 0, while setting frame 0 directly, as below, needs no filler.
    late.setKeyFrameObject(3, p);
    EXPECT_EQ(frameNumbers(late), (std::vector<int>{0, 3}));
    EXPECT_TRUE(isEmptyRemoval(late.frames()[0]->object()));
    EXPECT_EQ(late.frameAt(3)->object(), p);
    first.setKeyFrameObject(0, p);
    EXPECT_EQ(frameNumbers(first), (std::vector<int>{0}));

    ZezazLayer labels(66048, nullptr);
    // Frames 0, 9 and 5 are set in that order, so 5 has to be put between the other two. A null
    // label still makes a key frame.
    labels.setKeyFrameLabel(0, nullptr);
    labels.setKeyFrameLabel(9, nullptr);
    auto label = std::make_shared<FrameLabel>(43, 6);
    labels.setKeyFrameLabel(5, label);
    EXPECT_EQ(frameNumbers(labels), (std::vector<int>{0, 5, 9}));
    EXPECT_EQ(labels.frameAt(5)->frameLabel(), label);
    EXPECT_TRUE(isEmptyRemoval(labels.frameAt(5)->object()));
    EXPECT_FALSE(labels.containsFrameWithNumber(7));
    // A key frame already there, first, between or last, is reused.
    for (int n : {0, 5, 9})
        labels.setKeyFrameLabel(n, label);
    EXPECT_EQ(frameNumbers(labels), (std::vector<int>{0, 5, 9}));
    EXPECT_TRUE(labels.containsFrameWithNumber(9));
    EXPECT_FALSE(labels.containsFrameWithNumber(10));

    ZezazLayer inserted(1, nullptr);
    // The empty layer first gets its blank frame 0, then frame 4. Unlike the setKeyFrame calls,
    // insertFrame does not sort by number, so the list becomes {0, 4, 2}.
    inserted.insertFrame(std::make_shared<ZezazFrame>(4, p), 0);
    inserted.insertFrame(std::make_shared<ZezazFrame>(2, p), 0); // appended whatever the index
    EXPECT_EQ(frameNumbers(inserted), (std::vector<int>{0, 4, 2}));
    // One removal goes by pointer and one by index: {0, 4, 2} loses 4, then its first entry 0, and
    // {2} is left.
    inserted.removeFrame(inserted.frames()[1].get());
    inserted.removeFrameAtIndex(0);
    EXPECT_EQ(frameNumbers(inserted), (std::vector<int>{2}));

    // Selection belongs to placements only.
    late.frames()[0]->setSelected(true);
    EXPECT_FALSE(late.frames()[0]->selected());
    late.frames()[1]->setSelected(true);
    // The frame passes the selection on to the object it holds, so the placement itself reports
    // it.
    EXPECT_TRUE(p->selected());
}

TEST(TimelineLayer, MoveOnTheSameFrameTakesWhatItLacks) {
    ZezazLayer layer(1, nullptr);
    auto first = place(1, 7, false, AffineTransform(2, 0, 0, 2, 10, 10));
    first->setInstanceName("clip");
    first->setBlendMode(3);
    first->setFilterList(std::make_shared<FilterList>());
    layer.setKeyFrameObject(0, first);
    // This move states nothing but its depth. Replacing the first placement on the same key frame,
    // it takes the character, matrix and instance name, but not the blend mode or the filters.
    auto move = place(1, -1, true);
    layer.setKeyFrameObject(0, move);
    EXPECT_EQ(layer.frameAt(0)->object(), move);
    EXPECT_EQ(move->characterId(), 7);
    EXPECT_TRUE(move->transform()->isEqualToTransform(*first->transform()));
    EXPECT_EQ(move->instanceName(), "clip");
    // Taken values leave their flags down. Code that needs the value must look at the value, and
    // code that needs to know what the record itself stated must look at the flag.
    EXPECT_FALSE(move->placeFlagHasMatrix());
    EXPECT_FALSE(move->placeFlagHasCharacter());
    EXPECT_EQ(move->blendMode(), 0);
    EXPECT_EQ(move->filterList(), nullptr);

    // Over a removal nothing is taken.
    layer.setKeyFrameObject(2, removal(1));
    auto other = place(1, -1, true);
    layer.setKeyFrameObject(2, other);
    // 0 is what a placement holds when no character was ever set. It differs from the -1 that a
    // removed placement gets.
    EXPECT_EQ(other->characterId(), 0);
    EXPECT_FALSE(other->transform().has_value());
}

TEST(Timeline, SpecialLayers) {
    TestMovie movie;
    auto label = std::make_shared<FrameLabel>(43, 6);
    auto action = doAction();
    // The label takes the top layer, 66048. The action set next on the same frame finds that key
    // frame in use and goes one layer down, to 66047.
    movie.setFrameLabel(label, 1);
    movie.setFrameAction(action, 1);
    EXPECT_EQ(movie.layerAtDepth(66048)->frameAt(0)->frameLabel(), label);
    EXPECT_EQ(movie.layerAtDepth(66047)->frameAt(0)->actions(), action);

    // An action before the label of its frame shares the label's key frame.
    auto second = doAction();
    auto secondLabel = std::make_shared<FrameLabel>(43, 6);
    // In this order the action comes first and takes the top layer. The label joins it in key
    // frame 1 instead of replacing it, so one key frame holds both.
    movie.setFrameAction(second, 2);
    movie.setFrameLabel(secondLabel, 2);
    auto shared = movie.layerAtDepth(66048)->frameAt(1);
    EXPECT_EQ(shared->actions(), second);
    EXPECT_EQ(shared->frameLabel(), secondLabel);

    // A damaged movie with 514 actions in one frame: the window of 512 layers, then the lowest is reused.
    TestMovie crowded;
    std::vector<std::shared_ptr<SWFDoAction>> actions;
    for (int i = 0; i < 514; i++) {
        actions.push_back(doAction());
        crowded.setFrameAction(actions.back(), 1);
    }
    EXPECT_EQ(crowded.layerCount(), 512u);
    EXPECT_EQ(crowded.layerAtDepth(66048)->frameAt(0)->actions(), actions[0]);
    // Action i goes to depth 66048 - i while the window lasts: action 510 is at 65538 and action
    // 511 at 65537, the last of the 512 layers. Actions 512 and 513 then replace it there in turn,
    // so only 513 is left.
    EXPECT_EQ(crowded.layerAtDepth(65538)->frameAt(0)->actions(), actions[510]);
    EXPECT_EQ(crowded.layerAtDepth(65537)->frameAt(0)->actions(), actions[513]);
    // Neither the reused layer nor the lookups above have added a layer.
    EXPECT_EQ(crowded.layerCount(), 512u);

    // Sounds count down from 65536; init actions go to their sprite, which then has a frame.
    auto sound = std::make_shared<StartSound>(15, 6);
    auto head = std::make_shared<SoundStreamHead>(18, 6);
    // Both sounds belong to frame 1, so the second cannot share the first one's layer and goes one
    // down, from 65536 to 65535.
    movie.tagSoundStreamHead(head, 1);
    movie.tagStartSound(sound, 1);
    EXPECT_EQ(movie.layerAtDepth(65536)->frameAt(0)->soundStreamHead(), head);
    EXPECT_EQ(movie.layerAtDepth(65535)->frameAt(0)->startSound(), sound);

    auto sprite = std::make_shared<TestSprite>();
    sprite->setParentTimeline(&movie);
    // The library entry is what ties ID 7 to the sprite; the init action below finds its target by
    // that ID.
    movie.library[7] = sprite;
    auto init = doInitAction("0700 00");
    size_t layersBefore = movie.layerCount();
    movie.setFrameAction(init, 1);
    movie.setFrameAction(doInitAction("0800 00"), 1); // names no sprite: attached nowhere
    EXPECT_EQ(sprite->layerAtDepth(66560)->frameAt(0)->actions(), init);
    EXPECT_EQ(sprite->frameCount(), 1);
    // Neither init action may touch the movie's layers: one went to the sprite, the other nowhere.
    EXPECT_EQ(movie.layerCount(), layersBefore);
}

TEST(Timeline, SortedLayersAndDisplayLists) {
    SWFTimeline empty(39, 6);
    // Asking an empty timeline for its layers makes a layer at depth 1 with one blank key frame.
    // The repeated calls find that layer again, so the count stays at 1.
    ASSERT_EQ(empty.sortedLayers().size(), 1u);
    EXPECT_EQ(empty.sortedLayers()[0]->depth(), 1);
    EXPECT_TRUE(isEmptyRemoval(empty.sortedLayers()[0]->frames()[0]->object()));
    EXPECT_EQ(empty.layerCount(), 1u);

    SWFTimeline timeline(39, 6);
    timeline.setFrameCount(8);
    // The depths are placed out of order so that the sorting has something to do. Their characters
    // are 13, 11 and 12.
    for (int depth : {3, 1, 2})
        timeline.tagPlaceObject(place(depth, 10 + depth), 1);
    auto a = place(4, 20);
    timeline.tagPlaceObject(a, 1);
    // Frame 6 is index 5, so depth 4 is in force at index 3 and gone at index 5. The move on the
    // next line, at frame 4, makes depth 2 the only layer with a key frame at index 3.
    timeline.tagRemoveObject(removal(4), 6);
    timeline.tagPlaceObject(place(2, -1, true), 4);
    // Layers are listed from the highest depth down, display lists from the lowest up. Code that
    // walks both must not assume the same order.
    EXPECT_EQ(timeline.layerDepths(), (std::vector<int>{4, 3, 2, 1}));
    std::vector<int> sorted;
    for (auto *layer : timeline.sortedLayers())
        sorted.push_back(layer->depth());
    EXPECT_EQ(sorted, (std::vector<int>{4, 3, 2, 1}));

    struct Case {
        int index;
        bool include;
        std::vector<int> depths;
    } cases[] = {
        {0, false, {1, 2, 3, 4}},                // back to front
        {3, false, {2}},                         // only the layers with a key frame there
        {3, true, {1, 2, 3, 4}},                 // earlier placements stay in force
        {5, true, {1, 2, 3}},                    // up to their removal
        {7, true, {1, 2, 3}},     {8, true, {}}, // the frame count
    };
    for (const auto &c : cases)
        EXPECT_EQ(depthsOf(timeline.displayListAtIndex(c.index, c.include)), c.depths) << c.index << c.include;
    // Entry 3 is the last one, depth 4. It is the very placement made on frame 1, not a copy for
    // the later frame.
    EXPECT_EQ(timeline.displayListAtIndex(3, true)[3]->object(), a);

    // A hidden layer drops out of both kinds of list. At index 3 depth 2 had the only key frame,
    // so the list without earlier placements becomes empty.
    timeline.layerAtDepth(2)->setHidden(true);
    EXPECT_EQ(depthsOf(timeline.displayListAtIndex(3, true)), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(depthsOf(timeline.displayListAtIndex(3, false)), (std::vector<int>{}));
}

TEST(Timeline, InitObjectsCarriesValuesForwardOnce) {
    SWFTimeline timeline(39, 6);
    AffineTransform m(1, 0, 0, 1, 15, 25);
    auto start = place(1, 7, false, m);
    start->setRatio(9);
    auto v1 = place(1, 3, false, AffineTransform(), 4); // a version-1 placement is passed over
    auto move = place(1, -1, true);
    auto later = place(1, -1, true, AffineTransform(3, 0, 0, 3, 0, 0));
    auto last = place(1, -1, true);
    timeline.tagPlaceObject(start, 1);
    timeline.tagPlaceObject(v1, 3);
    timeline.tagPlaceObject(move, 5);
    timeline.tagPlaceObject(later, 6);
    timeline.tagPlaceObject(last, 7);
    timeline.initObjects();

    // The move takes 7 from start, not 3 from the version-1 placement that stands between them.
    EXPECT_EQ(move->characterId(), 7);
    EXPECT_TRUE(move->transform()->isEqualToTransform(m));
    EXPECT_EQ(move->ratio(), 9);
    EXPECT_FALSE(move->placeFlagHasCharacter());
    EXPECT_FALSE(move->placeFlagHasMatrix());
    EXPECT_FALSE(move->placeFlagHasRatio());
    // Values pass along a chain. The matrix comes from the nearest placement that has one, later,
    // while the character comes from start, since later states none of its own.
    EXPECT_TRUE(last->transform()->isEqualToTransform(*later->transform()));
    EXPECT_EQ(last->characterId(), 7);

    // The second call does nothing: the new move keeps the 0 of a placement without a character,
    // although start now holds 8. Placements added after the first call do not get their values
    // this way.
    start->setCharacterID(8);
    auto again = place(1, -1, true);
    timeline.layerAtDepth(1)->setKeyFrameObject(8, again);
    timeline.initObjects();
    EXPECT_EQ(again->characterId(), 0);
}

TEST(Timeline, RemovalAndItsUndo) {
    TestMovie movie;
    UndoManager undo;
    movie.setUndoManager(&undo);
    auto sprite = std::make_shared<TestSprite>();
    sprite->setParentTimeline(&movie);
    AffineTransform m(1, 0, 0, 1, 10, 20);
    auto p = place(1, 5, false, m);
    p->setBounds(Rect(1, 2, 3, 4));
    auto next = place(1, -1, true);
    sprite->tagPlaceObject(p, 1);
    sprite->tagPlaceObject(next, 4);
    // Fills in what next inherits, so that it has a matrix value with the flag down before the
    // removal. Undo has to bring back that exact mixture.
    sprite->initObjects();
    EXPECT_EQ(sprite->nextObject(p.get()), next);
    EXPECT_EQ(sprite->nextObject(next.get()), nullptr);

    // Removal, undo and redo each post one note: 1 after the removal, 2 after the undo, and 4
    // after the redo and the second undo.
    int notes = 0;
    auto token = NotificationCenter::defaultCenter().addObserver(
        "PlacementDidChangeNotification", [&](const Notification &) { ++notes; }, sprite.get());
    // Takes a snapshot of both placements as they are at the moment of the call. The written bytes
    // are included so that a difference that shows only in the record is noticed as well.
    auto state = [&] {
        return std::make_tuple(p->characterId(), p->placeFlagMove(), p->placeFlagHasCharacter(), p->bounds(),
                               toHex(p->dataRepresentation()), next->characterId(), toHex(next->dataRepresentation()),
                               next->transform().has_value());
    };
    auto before = state();

    sprite->removeObject(p);
    // Closes the event before anything is undone. One undo() then reverses the whole removal, on
    // both placements.
    undo.endEvent();
    EXPECT_EQ(notes, 1);
    EXPECT_EQ(p->characterId(), -1);
    EXPECT_FALSE(p->placeFlagHasCharacter());
    EXPECT_EQ(p->bounds(), Rect());
    // With p gone, next has nothing left to move. It becomes the first placement of the layer and
    // has to state for itself the character and matrix it used to inherit.
    EXPECT_FALSE(next->placeFlagMove());
    EXPECT_TRUE(next->placeFlagHasCharacter());
    EXPECT_EQ(next->characterId(), 5);
    EXPECT_TRUE(next->placeFlagHasMatrix());
    // The removed placement had no colour transform: the flag is not raised without a value.
    EXPECT_FALSE(next->placeFlagHasColorTransform());
    auto removed = state();

    undo.undo(); // through the sprite's parent, the document's undo manager
    EXPECT_EQ(notes, 2);
    EXPECT_EQ(state(), before);
    undo.redo(); // the undo of the undo
    EXPECT_EQ(state(), removed);
    undo.undo();
    EXPECT_EQ(state(), before);
    EXPECT_EQ(notes, 4);
    // The observer holds a reference to the local notes, so it must be taken out before the test
    // returns; a later post would write to a dead variable.
    NotificationCenter::defaultCenter().removeObserver(token);
}

TEST(Timeline, RestorationMakesTheNextPlacementAMoveAgain) {
    SWFTimeline timeline(39, 6);
    AffineTransform m(1, 0, 0, 1, 10, 20);
    auto p = place(1, 5, false, m);
    auto next = place(1, -1, true);
    timeline.tagPlaceObject(p, 1);
    timeline.tagPlaceObject(next, 2);
    timeline.removeObject(p); // no undo manager: nothing is recorded
    // The character ID is passed in because the removal has set the placement's own to -1.
    timeline.placeObject(p, 5);
    EXPECT_EQ(p->characterId(), 5);
    EXPECT_TRUE(p->placeFlagHasCharacter());
    EXPECT_TRUE(next->placeFlagMove());
    // The matrix lent to next by the removal is taken back, value and flag alike. Since
    // initObjects was not called in this test, next had no matrix before the removal either.
    EXPECT_FALSE(next->placeFlagHasMatrix());
    EXPECT_FALSE(next->transform().has_value());
}

TEST(Timeline, BoundsOfPlacedDefinitions) {
    TestMovie movie;
    auto shape = std::make_shared<SWFSymbol>(2, 6);
    shape->setBounds(Rect(0, 0, 5, 5));
    movie.library[1] = shape;
    struct Case {
        AffineTransform matrix;
        Rect bounds;
    } cases[] = {
        {AffineTransform(1, 0, 0, 1, 10, 20), Rect(10, 20, 5, 5)},
        {AffineTransform(0, 1, -1, 0, 10, 20), Rect(5, 20, 5, 5)}, // a quarter turn
        {AffineTransform(-1, 0, 0, 1, 10, 20), Rect(5, 20, 5, 5)}, // mirrored
        {AffineTransform(2, 0, 0, 0.5f, 0, 0), Rect(0, 0, 10, 2.5f)},
    };
    // The bounds are those of the shape's 5 by 5 square after the matrix. In the quarter turn x
    // becomes 10 - y, which runs from 5 to 10, and y becomes 20 + x, from 20 to 25, giving Rect(5,
    // 20, 5, 5).
    for (const auto &c : cases) {
        auto sprite = std::make_shared<TestSprite>();
        sprite->setParentTimeline(&movie);
        sprite->addTag(place(1, 1, false, c.matrix));
        EXPECT_EQ(sprite->bounds(), c.bounds) << c.matrix;
    }

    // A sprite that places itself does not recurse, and a placement of ID 0 names no definition here.
    auto self = std::make_shared<TestSprite>();
    self->setParentTimeline(&movie);
    movie.library[2] = self;
    self->addTag(place(1, 2));
    self->addTag(place(2, 1, false, AffineTransform(1, 0, 0, 1, 1, 1)));
    // The placement of itself adds nothing, not even an empty rectangle at the origin, which would
    // stretch the result to Rect(0, 0, 6, 6).
    EXPECT_EQ(self->bounds(), Rect(1, 1, 5, 5));
    // ID 0 is the movie for symbolWithID but is not in the library. If bounds followed it to the
    // movie, the movie would be measuring itself.
    movie.addTag(place(1, 0));
    movie.addTag(place(2, 2));
    EXPECT_EQ(movie.bounds(), Rect(1, 1, 5, 5));
}

TEST(Timeline, TagListsAndActionTags) {
    TestMovie movie;
    auto action = doAction();
    auto clip = std::make_shared<PlaceObject>(26, 6);
    clip->setPlaceFlagHasClipActions(true);
    clip->setClipActions(std::make_shared<ActionScript>(6));
    auto sprite = std::make_shared<TestSprite>();
    auto inner = doAction();
    sprite->addTag(inner);
    sprite->addTag(std::make_shared<SWFTag>(1, 6));
    auto init = doInitAction("0700 00");
    // The elements are converted by hand because a braced list in a for loop needs one common
    // type.
    for (std::shared_ptr<SWFTag> tag : {std::shared_ptr<SWFTag>(action), std::shared_ptr<SWFTag>(place(1, 2)),
                                        std::shared_ptr<SWFTag>(clip), std::shared_ptr<SWFTag>(sprite)})
        movie.addTag(tag);
    // The movie now holds action, init, the plain placement, clip and sprite, which puts clip at
    // index 3.
    movie.insertTag(init, 1);
    // The plain placement is missing because it has no clip actions. The sprite is replaced by its
    // own action, inner, through appendActionTagsToParent.
    EXPECT_EQ(movie.actionTags(), (SWFTimeline::Tags{action, init, clip, inner}));
    EXPECT_EQ(movie.indexOfTag(clip.get()), 3u);
    movie.removeTag(clip.get());
    EXPECT_EQ(movie.indexOfTag(clip.get()), SWFTimeline::NotFound);
    EXPECT_EQ(sprite->spriteTags().size(), 2u);
    // With clip removed, index 2 is the plain placement: action, init, placement, sprite.
    EXPECT_EQ(movie.spriteTags(), (SWFTimeline::Tags{action, movie.tags()[2]})); // not init actions, not sprites
}

TEST(ActionTags, BodiesAreWrittenBackUnchanged) {
    for (const char *name : {"empty", "stop"}) {
        auto [input, record, value] = tagvectors::loadTagVector("do-action", name);
        SWFData data(record.body);
        SWFDoAction tag(record.code, 6, data);
        ASSERT_NE(tag.actionScript(), nullptr);
        // These records use the long header for a short body; the body is what is kept.
        EXPECT_EQ(toHex(tag.dataRepresentation()), toHex(record.body.view())) << name;
    }
    // Sprite 7, then the actions 07 and 00. The ID is part of the body and has to be written back
    // in front of the actions.
    auto init = doInitAction("0700 0700");
    EXPECT_EQ(init->objectID(), 7);
    EXPECT_EQ(toHex(init->dataRepresentation()), "07 00 07 00");
    // One byte cannot hold the two-byte ID, so the constructor throws and no tag is made.
    EXPECT_THROW(doInitAction("07"), RangeException);

    Bytes body = fromHex("00");
    SWFData data(body);
    // Built with the init action's code, the plain class makes no script. SWFDoInitAction is the
    // one that reads the ID first and then the actions.
    EXPECT_EQ(SWFDoAction(59, 6, data).actionScript(), nullptr);
    auto action = doAction();
    action->setPostion(3, nullptr);
    EXPECT_EQ(action->position(), 3);
}

TEST(Timeline, FrameControlVectors) {
    // Each record read by the tag parser at the start of a movie, before a placement and the end of a frame.
    struct Case {
        const char *kind, *name;
        // The key frame, counted from 0, where the placement following the record is expected.
        int placementFrame;
    } cases[] = {{"frame-label", "mangled", 0}, {"show-frame", "show-frame-short", 1}, {"protect", "empty", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto [input, record, value] = tagvectors::loadTagVector(c.kind, c.name);
        auto movie = loadMovie({{record.code, record.body.copyBytes()}, kPlace, kShowFrame, kEnd});
        const SWFTag &tag = *movie->tags()[0];
        EXPECT_EQ(toHex(tag.dataRepresentation()), toHex(record.body.view()));
        // A shown frame moves the placement after it to the next frame.
        ASSERT_NE(movie->layerAtDepth(1), nullptr);
        // The last key frame is checked because a layer that starts on frame 1 also has a blank
        // key frame 0 in front of the placement.
        EXPECT_EQ(movie->layerAtDepth(1)->frames().back()->number(), c.placementFrame);
        if (std::string(c.kind) == "frame-label") {
            auto *label = dynamic_cast<const FrameLabel *>(&tag);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->name(), value["name"].get<std::string>());
            // The flag is stored as a number and the vector holds a bool, so it is compared with 1
            // first.
            EXPECT_EQ(label->namedAnchorFlag() == 1, value["is_anchor"].get<bool>());
            // A label lands on the label layer of its frame.
            EXPECT_EQ(movie->layerAtDepth(SWFTimeline::LabelLayerDepth)->frameAt(0)->frameLabel().get(), label);
        }
        if (std::string(c.kind) == "protect") {
            ASSERT_NE(movie->protect(), nullptr);
            EXPECT_EQ(movie->protect(), &tag);
            EXPECT_TRUE(movie->shouldProtect());
            EXPECT_EQ(movie->protect()->password().value_or(Bytes()), Bytes());
        }
    }
}

TEST(ActionTags, PlacementsListedByTheirClipActionsWhateverTheirFlag) {
    // A placement with clip actions, then a move on its layer that takes them by carry-forward.
    const TestRecord withActions = {26, fromHex("82 0100 0100 0000 01000000 01000000 02000000 0700 00000000")};
    const TestRecord move = {26, fromHex("01 0100")};
    auto movie = loadMovie({emptySprite(1), withActions, kShowFrame, move, kShowFrame, kEnd});
    // Only this call gives the move its clip actions. Its record has the move flag and a depth and
    // nothing else.
    movie->initObjects();
    auto *carried = dynamic_cast<PlaceObject *>(movie->tags()[3].get());
    ASSERT_NE(carried, nullptr);
    EXPECT_FALSE(carried->placeFlagHasClipActions());
    ASSERT_NE(carried->clipActions(), nullptr);
    // The listing goes by the clip actions a placement holds, so the move at index 3 is listed
    // although its flag is down.
    EXPECT_EQ(movie->actionTags(), (SWFTimeline::Tags{movie->tags()[1], movie->tags()[3]}));

    // A placement of version 1 is listed by nothing.
    TestMovie made;
    auto first = std::make_shared<PlaceObject>(4, 6);
    first->setClipActions(std::make_shared<ActionScript>(6));
    made.addTag(first);
    EXPECT_TRUE(made.actionTags().empty());
}

TEST(ActionTags, ListingsOfFrameInitAndClipActions) {
    EXPECT_TRUE(doAction("00")->actionScript()->scriptArray().empty());
    EXPECT_EQ(doAction("07 00")->actionScript()->script(), "stop();\n");

    // The markers around the actions come from the script, not from the bytes. The check with
    // rfind from position 0 can match only at the very start, and the last 14 characters are the
    // closing marker with its two line breaks.
    std::string init = doInitAction("0700 0700")->actionScript()->script();
    EXPECT_EQ(init.rfind("#initclip\n", 0), 0u) << init;
    EXPECT_NE(init.find("stop();"), std::string::npos) << init;
    EXPECT_EQ(init.substr(init.size() - 14), "\n#endinitclip\n") << init;

    // One script object serves every clip-action record; the key code is counted in its record's size; a record
    // of no event the decompiler knows is passed over and the next is read.
    Bytes body = fromHex("82 0100 0700 0000 02000201 00000200 05000000 01 07070700 00000001 02000000 0700 "
                         "02000000 02000000 0700 00000000");
    SWFData data(body);
    // The first record gives its size as 5: one byte for the key code 01, then 07 07 07 00, which
    // list as three stop() calls. The second record is the one left out of the listing, and the
    // third gives the enterFrame handler.
    PlaceObject clip(26, 6, data);
    EXPECT_EQ(clip.clipActions()->scriptArray(),
              (std::vector<std::string>{"on (keyPress \"<Left>\") {", "   stop();", "   stop();", "   stop();", "}",
                                        "onClipEvent (enterFrame) {", "   stop();", "}"}));
    // The record left out of the listing is still written, so passing over it loses no bytes.
    EXPECT_EQ(toHex(clip.dataRepresentation()), toHex(body));
}

TEST(ActionTags, RemovedFrameAndInitActionsLeaveTheirKeyFrameAndComeBack) {
    // Frame actions of the movie and of sprite 4, and init actions for the sprite.
    const TestRecord sprite = {39, spriteBody(4, 1, {{12, fromHex("07 00")}, kShowFrame, kEnd})};
    auto movie = loadMovie({sprite, {59, fromHex("0400 06 00")}, {12, fromHex("06 00")}, kShowFrame, kEnd});
    auto *defined = dynamic_cast<SWFTimeline *>(movie->symbolWithID(4));
    ASSERT_NE(defined, nullptr);
    const Bytes original = movie->dataRepresentationForTimeline(0);
    // This copy shares ownership of the tags and keeps them alive while they are out of their
    // timelines. The order is the sprite's own action, the init action, then the movie's frame
    // action.
    const SWFTimeline::Tags all = movie->actionTags();
    ASSERT_EQ(all.size(), 3u);

    int notes = 0;
    auto token = NotificationCenter::defaultCenter().addObserver("PlacementDidChangeNotification",
                                                                 [&](const Notification &) { ++notes; });
    // Holder and runner differ for the init action: its record lies among the movie's tags, but
    // the key frame that runs it belongs to the sprite.
    struct Case {
        SWFTimeline *holder;   // whose tags hold the actions
        SWFTimeline *runner;   // whose key frame runs them
        size_t tag, index;     // among the action tags; in the holder's tags
        std::vector<int> left; // the holder's codes without them
    } cases[] = {
        {defined, defined, 0, 0, {1, 0}},
        {movie.get(), defined, 1, 1, {39, 12, 1, 0}},
        {movie.get(), movie.get(), 2, 2, {39, 59, 1, 0}},
    };
    for (const auto &c : cases) {
        const auto &tag = all[c.tag];
        // The key frame has to be found before the removal, which clears its actions and with them
        // the link this search relies on.
        auto keyFrame = c.runner->keyFrameWithActions(tag.get());
        ASSERT_NE(keyFrame, nullptr) << c.tag;
        const std::vector<int> before = codes(*c.holder);

        // The result keeps the index and the key frame, both of which insertActionTag needs to put
        // the tag back. Within the loop this variable hides the place helper.
        auto place = c.holder->removeActionTag(tag);
        EXPECT_EQ(place.index, c.index);
        EXPECT_EQ(place.keyFrame, keyFrame);
        EXPECT_EQ(keyFrame->actions(), nullptr);
        EXPECT_EQ(codes(*c.holder), c.left);
        // The movie's listing takes in the sprite's actions too, so this one check also covers the
        // case where the sprite is the holder.
        const SWFTimeline::Tags listed = movie->actionTags();
        EXPECT_EQ(std::count(listed.begin(), listed.end(), tag), 0) << c.tag;

        c.holder->insertActionTag(tag, place);
        EXPECT_EQ(keyFrame->actions(), tag);
        EXPECT_EQ(codes(*c.holder), before);
    }
    // Three cases, each with one note for the removal and one for the return.
    EXPECT_EQ(notes, 6);
    EXPECT_EQ(movie->actionTags(), all);
    // The bytes are compared after all three cases, so the order of the tags in both timelines
    // must be exactly restored.
    EXPECT_EQ(toHex(movie->dataRepresentationForTimeline(0)), toHex(original));
    NotificationCenter::defaultCenter().removeObserver(token);
}
