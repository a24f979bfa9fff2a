// The page archive: class tags and counters, frame and layer records, and a timeline's layers and masks.
#include "fla/FLA.h"
#include "fla/GraphicSymbol.h"

#include "model/ControlTags.h"
#include "model/ImportAssets.h"
#include "model/SWFMovie.h"
#include "model/TagCode.h"
#include "model/bitmaps/SWFImage.h"
#include "model/buttons/DefineButton.h"
#include "model/shapes/DefineMorphShape.h"
#include "model/shapes/DefineShape.h"
#include "model/sound/SoundStreamHead.h"
#include "model/sound/StartSound.h"
#include "model/text/DefineEditText.h"
#include "model/text/DefineText.h"
#include "model/timeline/DefineSprite.h"
#include "model/timeline/PlaceObject.h"
#include "model/timeline/RemoveObject.h"
#include "model/timeline/SWFDoAction.h"
#include "model/timeline/SWFDoInitAction.h"
#include "model/video/DefineQuicktime.h"
#include "model/video/DefineVideoStream.h"
#include "script/actions/ActionScript.h"

#include <algorithm>
#include <string>

namespace {

// The first index an I16 class or mask reference cannot hold beside its 0x8000 marker.
constexpr int kReferenceLimit = 0x7FFF;

// Layer depths of sounds, labels and frame actions, and init actions (the placements end below the first).
constexpr int kSoundLayerFirst = 65025;
// The limits are inclusive and the ranges adjoin: sounds end at 65536, actions run from 65537 to
// 66048 and init actions from 66049 to 66560.
constexpr int kSoundLayerLast = 65536;
constexpr int kActionLayerLast = 66048;
constexpr int kInitActionLayerLast = 66560;

struct ArchiveClass {
    std::string_view name;
};
// appendCPicHeader indexes this table with the PictureClass value, so the order here must follow
// that enumeration.
constexpr ArchiveClass kClasses[] = {
    {"CPicShape"}, {"CPicSymbol"}, {"CPicSprite"},      {"CPicButton"},     {"CPicBitmap"},
    {"CPicText"},  {"CPicVideo"},  {"CPicVideoStream"}, {"CPicMorphShape"},
};

// Full form for the first use of a class in a page: four fixed bytes, the length of the name in 16
// bits, then the name without a terminator. Later uses refer back by index.
void appendClassDefinition(std::string_view name, Bytes &data) {
    FLA::appendBytes({0xFF, 0xFF, 0x01, 0x00}, data);
    FLA::appendI16(static_cast<int>(name.size()), data);
    data.insert(data.end(), name.begin(), name.end());
}

// A removal or an absent object gives false, which the mask and layer code below treats as an
// empty key frame.
bool holdsPlacement(const ZezazFrame &frame) {
    return dynamic_cast<const PlaceObject *>(frame.object().get()) != nullptr;
}

// A key frame that shows nothing: its object is a removal, so holdsPlacement is false for it.
std::shared_ptr<ZezazFrame> emptyFrame(int number) {
    return std::make_shared<ZezazFrame>(number, RemoveObject::emptyRemoval());
}

bool isSpecialDepth(int depth) {
    return depth >= kSoundLayerFirst;
}

// The bookkeeping of one mask: the layer of its clip placements, the reference its masked layers take, and
// the key frames of its own layer.
struct Mask {
    // Depth of the timeline layer whose clip placements make up this mask.
    int depth = 0;
    // Archive index of the mask layer's object; 0 until that layer has been introduced.
    int count = 0;
    // The highest depth the mask covers, taken from the first clip placement found on its layer.
    int clipDepth = 0;
    // Starts at frame 0, with an empty frame put in front if the first clip comes later.
    std::vector<std::shared_ptr<ZezazFrame>> frames;
    // Set once the mask's own layer is written; from then on further masked layers can refer to it
    // by count.
    bool appended = false;
};

struct KeptLayer {
    int depth;
    std::vector<std::shared_ptr<ZezazFrame>> frames;
};

using Frames = std::vector<std::shared_ptr<ZezazFrame>>;

// A key frame lasts until the next one, and the last until the end: frames 0 and 5 with a count of
// 12 span 5 and 7.
int span(const Frames &frames, size_t i, int frameCount) {
    const int next = i + 1 < frames.size() ? frames[i + 1]->number() : frameCount;
    return next - frames[i]->number();
}

// A frame of g's that some placement of the mask's frames covers while both stand, or -1.
int firstOverlap(const Frames &mask, const Frames &layer, int frameCount) {
    for (size_t i = 0; i < mask.size(); i++) {
        if (!holdsPlacement(*mask[i]))
            continue;
        // Computed in 64 bits so that the difference of two frame numbers cannot overflow.
        const int64_t length = span(mask, i, frameCount);
        for (const auto &g : layer) {
            // The layer's key frame has to start within the span: a mask frame at 5 lasting 10
            // frames matches starts from 5 to 14.
            const int64_t offset = static_cast<int64_t>(g->number()) - mask[i]->number();
            if (holdsPlacement(*g) && offset >= 0 && offset < length)
                return g->number();
        }
    }
    return -1;
}

int frameMaskedBy(const Mask &mask, const std::vector<KeptLayer> &kept, int frameCount) {
    for (const auto &layer : kept) {
        // A mask covers the depths above its own up to and including the clip depth: depth 3 with
        // clip depth 7 covers 4 to 7.
        if (layer.depth <= mask.depth || layer.depth > mask.clipDepth)
            continue;
        const int frame = firstOverlap(mask.frames, layer.frames, frameCount);
        if (frame >= 0)
            return frame;
    }
    return -1;
}

// The first mask not yet written below the layer that covers one of its placements.
Mask *masks(std::vector<Mask *> &list, const KeptLayer &layer, int frameCount) {
    for (Mask *mask : list) {
        if (!mask->appended && static_cast<unsigned>(mask->depth) < static_cast<unsigned>(layer.depth) &&
            firstOverlap(mask->frames, layer.frames, frameCount) >= 0)
            return mask;
    }
    return nullptr;
}

std::string layerName(int depth, int type) {
    // The special depths are tested first, so they keep their names whatever layer type is passed.
    if (depth >= kSoundLayerFirst && depth <= kSoundLayerLast)
        return "Sound Layer";
    if (depth > kSoundLayerLast && depth <= kActionLayerLast)
        return "Actions Layer";
    if (depth > kActionLayerLast && depth <= kInitActionLayerLast)
        return "InitActions Layer";
    if (type == FLA::MaskLayer)
        return "Mask Layer " + std::to_string(depth);
    if (type == FLA::MaskedLayer)
        return "Masked Layer " + std::to_string(depth);
    return "Layer " + std::to_string(depth);
}

} // namespace

void FLA::LibraryIndex::add(const std::shared_ptr<SWFTag> &item, int number) {
    // emplace keeps an existing entry, so an item listed twice goes by its first number.
    numbers.emplace(item.get(), number);
    // Graphic symbols are also entered under the definition they wrap, so that the wrapper can be
    // found from it.
    if (auto *graphic = dynamic_cast<GraphicSymbol *>(item.get()))
        graphicSymbols.emplace(graphic->symbol().get(), graphic);
}

const FLA::LibraryIndex &FLA::LibraryIndex::of(const std::vector<std::shared_ptr<SWFTag>> &list) {
    // Rebuilt on demand while not valid. Numbers start at 1, which leaves 0 free to mean that the
    // item is not in the list.
    if (!valid) {
        numbers.clear();
        graphicSymbols.clear();
        for (size_t i = 0; i < list.size(); i++)
            add(list[i], static_cast<int>(i) + 1);
        valid = true;
    }
    return *this;
}

void FLA::addToSymLib(std::shared_ptr<SWFTag> item) {
    _symLib.push_back(std::move(item));
    // A valid index is extended in place, the new size being the number of the item just added;
    // otherwise the next lookup builds it. Changing the list in another way without clearing valid
    // would leave wrong numbers.
    if (_symbolIndex.valid)
        _symbolIndex.add(_symLib.back(), static_cast<int>(_symLib.size()));
}

int FLA::symbolNumber(const SWFTag *item) const {
    const auto &numbers = _symbolIndex.of(_symLib).numbers;
    auto it = numbers.find(item);
    return it == numbers.end() ? 0 : it->second;
}

int FLA::mediaNumber(const SWFTag *item) const {
    const auto &numbers = _mediaIndex.of(_medLib).numbers;
    auto it = numbers.find(item);
    return it == numbers.end() ? 0 : it->second;
}

FLA::TweenMark FLA::tweenMark(const ZezazFrame *frame) const {
    auto it = _tweenMarks.find(frame);
    return it == _tweenMarks.end() ? TweenMark{} : it->second;
}

std::optional<FLA::PictureClass> FLA::pictureClassOf(const SWFTag *object) {
    if (!object)
        return std::nullopt;
    // typeid asks for the exact class, so types derived from DefineShape are not taken for it,
    // whereas the dynamic_cast tests below accept derived classes. The null test above must come
    // first, as typeid on a null object throws.
    if (typeid(*object) == typeid(DefineShape))
        return PictureClass::Shape;
    if (typeid(*object) == typeid(DefineMorphShape))
        return PictureClass::MorphShape;
    if (dynamic_cast<const SWFImage *>(object))
        return PictureClass::Bitmap;
    // Imported assets stand in the document as sprites.
    if (dynamic_cast<const DefineSprite *>(object) || dynamic_cast<const ImportAssets *>(object))
        return PictureClass::Sprite;
    if (dynamic_cast<const DefineButton *>(object))
        return PictureClass::Button;
    if (dynamic_cast<const DefineEditText *>(object) || dynamic_cast<const DefineText *>(object))
        return PictureClass::Text;
    if (dynamic_cast<const GraphicSymbol *>(object))
        return PictureClass::Symbol;
    if (dynamic_cast<const DefineQuicktime *>(object))
        return PictureClass::Video;
    if (dynamic_cast<const DefineVideoStream *>(object))
        return PictureClass::VideoStream;
    return std::nullopt;
}

void FLA::appendCPicHeader(const SWFTag *object, Bytes &data) {
    // Only definitions that stand for a picture object have a class tag.
    if (auto pictureClass = pictureClassOf(object))
        appendCPicHeader(*pictureClass, data);
}

// CPICCOUNT is the last archive index in use. A first shape right after appendCPicPage raises it
// from 6 to 7, gives the class index 7 and its object 8. A second shape writes a reference to 7,
// and just its object takes an index, 9.
void FLA::appendCPicHeader(PictureClass pictureClass, Bytes &data) {
    CPICCOUNT++;
    if (pictureClass == PictureClass::Sprite)
        SPRITECOUNT++;
    // Zero means that the class has not been defined in this page yet.
    int &index = _classIndexes[static_cast<size_t>(pictureClass)];
    if (index != 0) {
        appendClassReference(index, data);
        return;
    }
    appendClassDefinition(kClasses[static_cast<size_t>(pictureClass)].name, data);
    // Tested before this class gets its index, so the first class defined in a page does not raise
    // MASKCOUNT but later ones do.
    if (std::any_of(_classIndexes.begin(), _classIndexes.end(), [](int i) { return i != 0; }))
        MASKCOUNT++;
    // The index must leave room for the 0x8000 marker. With 0x7FFF the reference would become
    // 0xFFFF, the value that opens a class definition.
    if (CPICCOUNT >= kReferenceLimit)
        throw FLARefusal("The document has more objects in one page than the format can number.");
    index = CPICCOUNT;
    CPICCOUNT++;
}

// The high bit tells a reference to a class from a reference to an object, which
// appendMaskReference writes without it.
void FLA::appendClassReference(int index, Bytes &data) const {
    appendI16(0x8000 + index, data);
}

void FLA::appendMaskReference(int reference, Bytes &data) const {
    if (reference >= kReferenceLimit)
        throw FLARefusal("The document has more objects in one page than a mask layer can refer to.");
    appendI16(reference, data);
}

// Starts a new archive, so the class indexes are forgotten. Page, layer and frame each take one
// index for the class and one for the first object, 1 to 6 together, which is where the counters
// begin. It follows that 3 is the layer class and 5 the frame class.
void FLA::appendCPicPage(Bytes &data) {
    _classIndexes.fill(0);
    CPICCOUNT = 6;
    MASKCOUNT = 6;
    appendClassDefinition("CPicPage", data);
    appendBytes({objectVersion(), 0}, data);
}

// The full definition is for the first layer of a page; appendLayerWithDepth introduces later ones
// by reference 0x8003.
void FLA::appendCPicLayer(Bytes &data) {
    appendClassDefinition("CPicLayer", data);
    appendBytes({objectVersion(), 0}, data);
}

// The full definition is for the first frame of a page; later ones are introduced by reference 5.
void FLA::appendCPicFrame(Bytes &data) {
    appendClassDefinition("CPicFrame", data);
    appendBytes({objectVersion(), 0}, data);
}

// Completes the frame whose object has just been written. Unless it is the last of its layer, the
// record also introduces the next frame, so the next object must follow directly.
void FLA::appendFrame(const ZezazFrame &frame, int span, bool end, Bytes &data) {
    const bool shapeTween = _preferences.enableShapeTween;
    const int tween = tweenMark(&frame).tween;
    const auto *place = dynamic_cast<const PlaceObject *>(frame.object().get());
    const auto *morph = place && _movie
                            ? dynamic_cast<const DefineMorphShape *>(_movie->definitionWithID(place->characterId()))
                            : nullptr;
    // Three things must agree: the preference, a tween mark of 2 and a placed morph shape.
    // Otherwise the frame gets the plain ending, even if it carries a mark.
    const bool morphRecord = shapeTween && tween == 2 && morph;
    // The morph record counts the next frame's introduction itself; every other frame record counts it here,
    // also after a tween's start shape, so that later class indexes stay those of the objects read back.
    SHAPETWEEN = false;
    if (!morphRecord)
        CPICCOUNT++;
    MASKCOUNT++;

    data.push_back(static_cast<uint8_t>(_version == 6 ? 22 : _version == 7 ? 23 : 24));
    appendI16(span, data);
    data.push_back(static_cast<uint8_t>(shapeTween ? tween : 0));
    appendBytes({0x06, 0x00, 0x00}, data);

    // The start sound wins over the stream sound; only it carries a sound info.
    const StartSound *start = frame.startSound().get();
    const bool stream = !start && frame.soundStreamHead();
    // Stays 0 for a frame without sound, and mediaNumber also gives 0 for a sound that is not in
    // the media library.
    int sound = 0;
    if (start) {
        if (_movie)
            sound = mediaNumber(_movie->definitionWithID(start->soundId()));
    } else if (stream) {
        sound = mediaNumber(frame.soundStreamHead().get());
    }
    appendI16(sound, data);
    const SoundInfo *info = start ? &start->soundInfo() : nullptr;
    // The envelope is a count followed by its points, each a 32-bit position and two 16-bit
    // levels. A flag without records writes a count of 0.
    if (info && info->hasEnvelope()) {
        const auto &records = info->envelopeRecords();
        appendI16(records ? static_cast<int>(records->size()) : 0, data);
        if (records)
            for (const auto &point : *records) {
                appendI32(point.pos44(), data);
                appendI16(point.leftLevel(), data);
                appendI16(point.rightLevel(), data);
            }
    } else if (stream) {
        // A stream sound has no sound info, so it gets a single fixed point at position 0.
        appendI16(1, data);
        appendI32(0, data);
        appendI16(0x8000, data);
        appendI16(0x8000, data);
    } else {
        appendI16(0, data);
    }
    // Without a loop count the default depends on the version: 0 in version 6 and 1 later.
    appendI16(info && info->hasLoops() ? info->loopCount() : _version == 6 ? 0 : 1, data);
    data.push_back(stream ? 3 : 0);
    // The out point decides which form is used; an absent in point then counts as 0.
    if (info && info->hasOutPoint()) {
        appendI32(info->hasInPoint() ? info->inPoint() : 0, data);
        appendI32(info->outPoint(), data);
        appendBytes({0x02, 0x00}, data);
    } else {
        appendI32(0, data);
        appendBytes({0xFF, 0xFF, 0xFF, 0x3F, 0xFF, 0xFF}, data);
    }
    std::optional<std::string> label;
    if (frame.frameLabel())
        label = frame.frameLabel()->name();
    appendString(label, StringEncoding::ASCII, data);

    // The script may come from a frame action or from an init action; with neither, the string is
    // written as absent.
    std::optional<std::string> actions;
    ActionScript *script = nullptr;
    if (const auto *doAction = dynamic_cast<const SWFDoAction *>(frame.actions().get()))
        script = doAction->actionScript();
    else if (const auto *initAction = dynamic_cast<const SWFDoInitAction *>(frame.actions().get()))
        script = initAction->actionScript();
    if (script)
        actions = script->script();
    // The value is 2 only in version 6 when the script is absent or empty. A value of 1 also calls
    // for the extra zero byte after the string below, so the two go together.
    const int flag = _version != 6 || (actions && !actions->empty()) ? 1 : 2;
    appendBytes({static_cast<uint8_t>(_version == 6 ? 1 : 4), 0, 0, 0, static_cast<uint8_t>(flag), 0, 0, 0}, data);
    appendI32(0, data);
    appendZeros(4, data);
    appendString(actions, _version == 6 ? StringEncoding::MacRoman : StringEncoding::UTF16, data);
    if (flag == 1)
        data.push_back(0);
    appendZeros(8 + 3, data);

    // The header comes first, as it settles the class index and counts the object. The morph
    // record then takes the place of the plain ending, including the introduction of the next
    // frame.
    if (morphRecord) {
        appendCPicHeader(PictureClass::MorphShape, data);
        appendCPicMorphShape(*morph, place, data);
        return;
    }
    appendZeros(8, data);
    appendString(std::nullopt, StringEncoding::ASCII, data);
    appendBytes({1, 0, 0, 0}, data);
    appendZeros(8, data);
    if (_version == 8)
        appendBytes({1, 0, 0, 0}, data);
    // The last frame introduces nothing; the layer record that follows does so for the next layer.
    if (!end) {
        if (_version == 8)
            appendZeros(4, data);
        appendClassReference(5, data);
        appendBytes({objectVersion(), 0}, data);
    }
}

void FLA::appendFrames(const std::vector<std::shared_ptr<ZezazFrame>> &frames, int frameCount, Bytes &data) {
    for (size_t i = 0; i < frames.size(); i++) {
        const bool last = i + 1 == frames.size();
        // The last key frame runs to the end of the timeline.
        const int next = last ? frameCount : frames[i + 1]->number();
        // A span shorter than one frame cannot be shown; the 16-bit field holds no more than 65535.
        const int length =
            static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(next) - frames[i]->number(), 1, 0xFFFF));
        // The morph record introduces a next frame, so no tween starts on the last one (a mask's frames end
        // where a placement of its layer does).
        if (last && tweenMark(frames[i].get()).tween != 0)
            setTweenMark(frames[i].get(), {0, tweenMark(frames[i].get()).newStylesIndex});
        // The object goes before the frame record, because that record closes the frame and opens
        // the next.
        appendObjectOnFrame(*frames[i], false, data);
        appendFrame(*frames[i], length, last, data);
    }
}

// Closes the layer whose frames have just been written and, unless end is set, introduces the next
// layer with its first frame. It therefore has to follow appendFrames directly.
void FLA::appendLayerWithDepth(int depth, int type, int maskcount, bool lastMask, bool end, Bytes &data) {
    TWEEN = false;
    // The record can introduce two objects, a layer and its first frame. This step and the one
    // made by the last frame record account for both.
    CPICCOUNT++;
    MASKCOUNT++;
    // The name is built from the type as passed, before it may be changed below.
    const std::string name = layerName(depth, type);
    // With mask layers turned off, all layers are written as ordinary ones without references.
    if (!MASK) {
        type = OrdinaryLayer;
        maskcount = 0;
    }
    const uint8_t vv = objectVersion();
    appendI16(0, data);
    if (_version == 8)
        appendZeros(4, data);
    appendI32(static_cast<int>(0x80000000u), data);
    appendI32(static_cast<int>(0x80000000u), data);
    if (_version == 8)
        appendZeros(2, data);
    data.push_back(_version == 6 ? 10 : 11);
    appendString(name, StringEncoding::ASCII, data);
    appendBytes({0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, data);
    appendBytes({0x4F, 0x80, 0xFF, 0xFF, 0, 0, 0, 0}, data);
    appendBytes({1, 0, 0, 0}, data);
    data.push_back(type == MaskLayer ? 4 : 0);
    // The reference is passed for a mask layer only when its group has just one masked layer;
    // otherwise maskcount is 0 here.
    if (type == MaskLayer) {
        appendBytes({0, 0, 1, 0, 1, 0}, data);
        if (maskcount > 0)
            appendMaskReference(maskcount, data);
    } else if (type == MaskedLayer) {
        // A count names a mask layer that is already written. With 0 the mask layer does not exist
        // yet and is introduced right here, so the caller must write the mask's frames and its
        // layer record next.
        if (maskcount != 0)
            appendMaskReference(maskcount, data);
        else
            appendI16(0x8003, data);
        appendBytes({vv, 0}, data);
        // The last layer of a group writes the reference a second time.
        if (maskcount > 0 && lastMask)
            appendMaskReference(maskcount, data);
        // Left out for a count of 0, because the next layer, the mask itself, was introduced
        // above.
        if (maskcount != 0 && !end)
            appendBytes({0x03, 0x80, vv, 0}, data);
    } else {
        appendBytes({0, 0, 1, 0}, data);
    }
    // A masked layer has already introduced the layer that follows and adds just the frame; the
    // other types introduce both. At the end of the page neither may appear.
    if (end)
        appendBytes({0, 0, 0, 0, 0x00, 0x80, 0, 0}, data);
    else if (type == MaskedLayer)
        appendBytes({0x05, 0x80, vv, 0}, data);
    else
        appendBytes({0x03, 0x80, vv, 0, 0x05, 0x80, vv, 0}, data);
}

// The callers pass one more than the number of layer records written. Several fields exist only
// from version 7 or 8 on, so the length varies.
void FLA::appendPageTrailer(int layerRecords, Bytes &data) {
    appendBytes({0x00, 0x80}, data);
    if (_version == 8)
        appendZeros(2, data);
    data.push_back(_version == 6 ? 3 : _version == 7 ? 5 : 7);
    appendI16(layerRecords, data);
    if (_version >= 7)
        data.push_back(1);
    appendZeros(4, data);
    if (_version >= 7)
        data.push_back(0);
    if (_version == 8)
        appendZeros(4, data);
}

// An imported asset becomes a page with one ordinary layer and one empty frame, a single frame
// long.
void FLA::appendAsset(const ImportAssets *, Bytes &data) {
    const auto frame = emptyFrame(0);
    appendI16(0, data);
    appendShape(nullptr, nullptr, true, data);
    appendFrame(*frame, 1, true, data);
    appendLayerWithDepth(1, OrdinaryLayer, 0, false, true, data);
    appendPageTrailer(2, data);
}

// Splits clip placements off into masks, drops layers and masks that have no effect, and writes
// what is left from the bottom up. The page, layer and frame classes must have been written
// before, because the records refer to them by index.
void FLA::appendTimeline(SWFTimeline &timeline, Bytes &data) {
    SPRITECOUNT = 0;
    // Move placements take what they lack from the placements before them, as the timeline view shows them; the
    // main timeline may reach the writer without having been shown.
    timeline.initObjects();
    std::vector<ZezazLayer *> layers = timeline.sortedLayers();

    // The page lasts to its last key frame, also where the stored frame count says less.
    int frameCount = timeline.frameCount();
    for (const ZezazLayer *layer : layers)
        if (!layer->frames().empty())
            frameCount = std::max(frameCount, layer->frames().back()->number() + 1);

    // Owns the rearranged layers while the list above holds plain pointers to them, so it has to
    // outlive the block that fills it.
    std::vector<std::unique_ptr<ZezazLayer>> tweenLayers;
    if (_preferences.enableShapeTween && !dynamic_cast<const DefineButton *>(&timeline) && _movie) {
        const bool morphs = std::any_of(layers.begin(), layers.end(), [&](const ZezazLayer *layer) {
            return std::any_of(layer->frames().begin(), layer->frames().end(), [&](const auto &frame) {
                const auto *place = dynamic_cast<const PlaceObject *>(frame->object().get());
                return place && dynamic_cast<const DefineMorphShape *>(_movie->definitionWithID(place->characterId()));
            });
        });
        // Layers are rearranged only if a morph shape is placed somewhere; the old pointers are
        // then replaced as a whole.
        if (morphs) {
            tweenLayers = sortShapeTween(layers, timeline, frameCount);
            layers.clear();
            for (const auto &layer : tweenLayers)
                layers.push_back(layer.get());
        }
    }
    // Counted before layers are dropped: a timeline with a single layer keeps it even if nothing
    // is placed there.
    const size_t n = layers.size();
    MASK = _preferences.enableMaskLayer;

    // Owns the masks. The list below holds plain pointers, so a mask can be taken off it without
    // being destroyed.
    std::vector<std::unique_ptr<Mask>> maskRecords;
    std::vector<Mask *> maskList;
    std::vector<KeptLayer> kept;
    // Runs from the bottom layer up, so the mask list is ordered with the lowest mask first.
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        const ZezazLayer &layer = **it;
        // Just the list of pointers is copied; putting empty frames into it leaves the timeline's
        // own layer as it was.
        Frames copy = layer.frames();
        Mask *mask = nullptr;
        for (auto &frame : copy) {
            const auto *place = dynamic_cast<const PlaceObject *>(frame->object().get());
            const bool version2 = place && place->isKindOfType(TagCode::PlaceObject2);
            // A clip placement moves to the mask, and an empty frame takes its place in the layer.
            // With a clip at 4 and its removal at 9, the mask's frames become an empty one at 0,
            // the clip at 4 and the removal at 9.
            if (version2 && place->clipDepth() >= 1) {
                const auto clip = frame;
                frame = emptyFrame(clip->number());
                if (!mask) {
                    maskRecords.push_back(std::make_unique<Mask>());
                    mask = maskRecords.back().get();
                    mask->depth = layer.depth();
                    mask->clipDepth = place->clipDepth();
                    maskList.push_back(mask);
                }
                if (mask->frames.empty() && clip->number() > 0)
                    mask->frames.push_back(emptyFrame(0));
                mask->frames.push_back(clip);
            } else if (version2 && mask && mask->clipDepth > 0) {
                // An ordinary placement on the same layer ends the clip. The test keeps a second
                // empty frame from following an empty one; back() exists because the mask received
                // a clip when it was made.
                if (holdsPlacement(*mask->frames.back()))
                    mask->frames.push_back(emptyFrame(frame->number()));
            } else if (dynamic_cast<const RemoveObject *>(frame->object().get()) && mask && mask->clipDepth > 0) {
                // A removal ends the clip in the same way and serves as the empty frame itself.
                if (holdsPlacement(*mask->frames.back()))
                    mask->frames.push_back(frame);
            }
        }
        const bool special = isSpecialDepth(layer.depth());
        Frames frames;
        for (size_t i = 0; i < copy.size(); i++) {
            // An empty frame after another empty one adds nothing, since the earlier one just
            // lasts longer. Layers at special depths keep all frames, because sounds, labels and
            // scripts sit there without a placement.
            if (i == 0 || special || holdsPlacement(*copy[i]) || holdsPlacement(*copy[i - 1]))
                frames.push_back(copy[i]);
        }
        const bool placed = std::any_of(frames.begin(), frames.end(), [](const auto &f) { return holdsPlacement(*f); });
        // A layer that held nothing but clips also goes here, as its placements now belong to the
        // mask.
        if (!special && n != 1 && !placed)
            continue;
        if (frames.empty())
            frames.push_back(emptyFrame(0));
        kept.push_back(KeptLayer{layer.depth(), std::move(frames)});
    }
    // Met from the bottom up; the list is top first.
    std::reverse(kept.begin(), kept.end());

    // Drops masks that cover no placement. Going backwards keeps an erase from shifting the
    // entries still to be tested.
    for (size_t i = maskList.size(); i-- > 0;)
        if (frameMaskedBy(*maskList[i], kept, frameCount) < 0)
            maskList.erase(maskList.begin() + static_cast<std::ptrdiff_t>(i));

    // A page needs a layer: one with an empty key frame stands in for layers that all dropped.
    if (kept.empty())
        kept.push_back(KeptLayer{1, {emptyFrame(0)}});

    // Gives the next mask up in the list, or null after the last one.
    auto following = [&](const Mask *mask) -> const Mask * {
        auto it = std::find(maskList.begin(), maskList.end(), mask);
        return it != maskList.end() && it + 1 != maskList.end() ? *(it + 1) : nullptr;
    };
    Mask *current = nullptr;
    int records = 0;
    // The list is top first, so counting down writes the lowest layer first.
    for (size_t i = kept.size(); i-- > 0;) {
        const KeptLayer &layer = kept[i];
        const bool topmost = i == 0;
        // The layer above, null for the topmost. The conditions below must therefore test topmost
        // before they read its depth.
        const KeptLayer *next = topmost ? nullptr : &kept[i - 1];
        // A new mask is looked for only when no group is open, so groups do not nest.
        if (!current && !maskList.empty())
            current = masks(maskList, layer, frameCount);
        bool last = false;
        if (current && current->appended) {
            const Mask *after = following(current);
            // The group ends at the top of the page, when the layer above lies past the clip
            // depth, or when it lies above the next mask. With clip depth 7, a next layer at depth
            // 9 ends it.
            last = topmost || static_cast<unsigned>(next->depth) > static_cast<unsigned>(current->clipDepth) ||
                   (after && next->depth > after->depth);
        }
        appendFrames(layer.frames, frameCount, data);
        // True for the first masked layer of a group. It is written with count 0 to introduce the
        // mask layer, and is not the end even at the top, as the mask's own layer still has to
        // follow.
        const bool opens = current && !current->appended;
        appendLayerWithDepth(layer.depth, current ? MaskedLayer : OrdinaryLayer,
                             current && current->appended ? current->count : 0, last, topmost && !opens, data);
        records++;
        if (opens) {
            // The masked layer record has just opened the mask layer: its object is the one before the first
            // frame that the record introduces. The mask counter drifts from it where a placement writes no
            // object (an undefined character, a text), so the reference is taken from the archive index.
            current->count = CPICCOUNT - 1;
            const Mask *after = following(current);
            // At the opening layer the third condition is another one: the group closes at once if
            // the next mask begins within this mask's clip depth.
            last = topmost || static_cast<unsigned>(next->depth) > static_cast<unsigned>(current->clipDepth) ||
                   (after && static_cast<unsigned>(after->depth) <= static_cast<unsigned>(current->clipDepth));
            // Has to come straight after the opening layer, whose record has already introduced
            // the mask layer and its first frame.
            appendFrames(current->frames, frameCount, data);
            appendLayerWithDepth(current->depth, MaskLayer, last ? current->count : 0, last, topmost, data);
            records++;
            current->appended = true;
        }
        // A finished mask leaves the list and the pointer is cleared, so the next layer can open
        // another group.
        if (last) {
            maskList.erase(std::find(maskList.begin(), maskList.end(), current));
            current = nullptr;
        }
    }
    // Mask layers are included in the count, since each adds a record of its own.
    appendPageTrailer(records + 1, data);
}
