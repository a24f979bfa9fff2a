// The SWF writer of the movie: the whole movie or one sprite as an SWF file, and the shape preview movie.

#include "model/ControlTags.h"
#include "model/ExportAssets.h"
#include "model/SWFMovie.h"
#include "model/TagCode.h"
#include "model/bitmaps/JPEGTables.h"
#include "model/bitmaps/SWFImage.h"
#include "model/buttons/DefineButton.h"
#include "model/buttons/DefineButtonSound.h"
#include "model/io/DataExtensions.h"
#include "model/shapes/DefineShape.h"
#include "model/sound/SoundStreamHead.h"
#include "model/sound/StartSound.h"
#include "model/text/DefineEditText.h"
#include "model/text/DefineFont.h"
#include "model/text/DefineFontAlignZones.h"
#include "model/text/DefineFontInfo.h"
#include "model/text/DefineText.h"
#include "model/timeline/DefineSprite.h"
#include "model/timeline/PlaceObject.h"
#include "platform/PlatformException.h"
#include "script/actions/ActionScript.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <unordered_set>
#include <utility>

namespace {

using Tags = SWFTimeline::Tags;

// The movie's own sprite tags add the init actions and the text settings to those of a sprite.
constexpr std::array<int, 2> kMovieOnlySpriteTagCodes = {TagCode::DoInitAction, TagCode::CSMTextSettings};

// A list without repeats: appends an object only when the list does not hold it yet.
class UniqueList {
public:
    explicit UniqueList(Tags &list) : _list(list) {
        for (const auto &object : list)
            _held.insert(object.get());
    }
    bool holds(const SWFTag *object) const { return _held.count(object) != 0; }
    void append(const std::shared_ptr<SWFTag> &object) {
        if (object && _held.insert(object.get()).second)
            _list.push_back(object);
    }

private:
    Tags &_list;
    std::unordered_set<const SWFTag *> _held;
};

std::shared_ptr<SWFTag> libraryObject(const SWFMovie &movie, int ID) {
    auto it = movie.library().find(ID);
    return it == movie.library().end() ? nullptr : it->second;
}

bool isExported(const SWFTag &object) {
    auto *symbol = dynamic_cast<const SWFSymbol *>(&object);
    return symbol && symbol->isLinked() && !symbol->isImported();
}

// Walks placed timelines depth first. Every timeline is entered once, so a sprite that places itself, directly
// or through others, stops at the second visit; the exported timeline is never a dependency of its own. The walk
// keeps its own stack, since a crafted file can chain thousands of sprites.
class DependencyCollector {
public:
    DependencyCollector(const SWFMovie &movie, Tags &list) : _movie(movie), _list(list) {}

    void collect(const SWFTimeline &root) {
        _root = &root;
        enter(root, nullptr);
        while (!_stack.empty()) {
            std::optional<int> shown = nextShown(_stack.back());
            if (!shown) {
                std::shared_ptr<SWFTag> finished = std::move(_stack.back().object);
                _stack.pop_back();
                if (finished)
                    appendShown(finished);
                continue;
            }
            std::shared_ptr<SWFTag> object = *shown >= 0 ? libraryObject(_movie, *shown) : nullptr;
            if (!object || object.get() == &_movie)
                continue;
            if (auto *timeline = dynamic_cast<const SWFTimeline *>(object.get())) {
                // What a timeline shows comes before it.
                if (!_entered.count(timeline))
                    enter(*timeline, object);
                continue;
            }
            appendShown(object);
        }
    }

private:
    // A timeline being walked, the position of its next tag or button record, and the library object it is.
    struct Visit {
        const SWFTimeline *timeline;
        size_t next = 0;
        std::shared_ptr<SWFTag> object;
    };

    void enter(const SWFTimeline &timeline, std::shared_ptr<SWFTag> object) {
        _entered.insert(&timeline);
        if (&timeline == &_movie)
            for (const auto &[key, symbol] : _movie.library())
                if (isExported(*symbol))
                    _list.append(symbol);
        _stack.push_back({&timeline, 0, std::move(object)});
    }

    // The character ID that the visited timeline shows next; sounds on the way are appended. None at its end.
    std::optional<int> nextShown(Visit &visit) {
        if (auto *button = dynamic_cast<const DefineButton *>(visit.timeline)) {
            const auto &records = button->buttonRecords();
            if (visit.next < records.size())
                return records[visit.next++]->characterId();
            return std::nullopt;
        }
        const Tags &tags = visit.timeline->tags();
        while (visit.next < tags.size()) {
            const std::shared_ptr<SWFTag> &tag = tags[visit.next++];
            if (auto *place = dynamic_cast<const PlaceObject *>(tag.get()))
                return place->characterId();
            if (auto *sound = dynamic_cast<const StartSound *>(tag.get())) {
                if (sound->soundId() >= 0)
                    _list.append(libraryObject(_movie, sound->soundId()));
            } else if (dynamic_cast<const SoundStreamHead *>(tag.get())) {
                // Only the exported timeline's own stream sound: a placed sprite writes its head itself.
                if (visit.timeline == _root)
                    _list.append(tag);
            }
        }
        return std::nullopt;
    }

    void appendShown(const std::shared_ptr<SWFTag> &object) {
        _list.append(object);
        if (auto *button = dynamic_cast<const DefineButton *>(object.get()))
            appendButtonSounds(*button);
    }

    // The sounds of a button's state transitions, and the tag that gives them to it.
    void appendButtonSounds(const DefineButton &button) {
        for (const auto &tag : _movie.tags()) {
            auto *sounds = dynamic_cast<const DefineButtonSound *>(tag.get());
            if (!sounds || sounds->buttonId() != button.ID())
                continue;
            for (size_t i = 0; i < 4; ++i)
                if (int ID = sounds->buttonSoundChar(i); ID > 0)
                    _list.append(libraryObject(_movie, ID));
            _list.append(tag);
        }
    }

    const SWFMovie &_movie;
    UniqueList _list;
    const SWFTimeline *_root = nullptr;
    std::unordered_set<const SWFTimeline *> _entered;
    std::vector<Visit> _stack;
};

void appendFont(const std::shared_ptr<SWFTag> &font, UniqueList &out) {
    out.append(font);
    if (auto *defineFont = dynamic_cast<const DefineFont *>(font.get()))
        out.append(defineFont->defineFontInfo());
}

// The bitmaps a shape's fills show.
void appendBitmaps(const SWFMovie &movie, const DefineShape &shape, UniqueList &out) {
    if (shape.shape())
        for (int ID : shape.shape()->referencedIDs())
            out.append(libraryObject(movie, ID));
}

// The movie's JPEG tables go before the first bitmap that needs them.
void insertJPEGTables(Tags &list, const std::shared_ptr<JPEGTables> &tables) {
    if (!tables)
        return;
    auto bits =
        std::find_if(list.begin(), list.end(), [](const auto &tag) { return tag->type() == TagCode::DefineBits; });
    if (bits != list.end())
        list.insert(bits, tables);
}

// The bitmaps of the shapes' fills and the fonts (with their infos and align zones) of the texts.
Tags fontAndBitmapDependencies(const SWFMovie &movie, const Tags &list) {
    Tags found;
    UniqueList out(found);
    for (const auto &entry : list) {
        if (auto *shape = dynamic_cast<const DefineShape *>(entry.get())) {
            appendBitmaps(movie, *shape, out);
        } else if (auto *text = dynamic_cast<const DefineText *>(entry.get())) {
            for (const auto &record : text->textRecords())
                if (record.styleFlagsHasFont())
                    if (auto font = libraryObject(movie, record.fontID()))
                        appendFont(font, out);
        } else if (auto *edit = dynamic_cast<const DefineEditText *>(entry.get())) {
            std::shared_ptr<SWFTag> font = edit->hasFont() ? libraryObject(movie, edit->fontID()) : nullptr;
            if (!font || out.holds(font.get()))
                continue;
            appendFont(font, out);
            for (const auto &tag : movie.tags())
                if (auto *zones = dynamic_cast<const DefineFontAlignZones *>(tag.get()))
                    if (zones->fontID() == edit->fontID())
                        out.append(tag);
        }
    }
    return found;
}

// Writes the tags of a timeline for a file of one version: placements get clip actions in that version's
// layout, export tags the library's current linkage names, and a symbol that was linked after the load an
// export tag of its own right after its definition.
class TagWriter {
public:
    TagWriter(const SWFMovie &movie, int version) : _movie(movie), _version(version) { gatherExportedIDs(movie); }

    // A tag of the movie's own tag list, or nested in one of its sprites.
    void append(SWFMutableData &out, const SWFTag &tag) const {
        write(out, tag);
        if (auto *symbol = dynamic_cast<const SWFSymbol *>(&tag); symbol && isExported(*symbol) &&
                                                                  !_exportedIDs.count(symbol->ID()) &&
                                                                  libraryObject(_movie, symbol->ID()).get() == &tag)
            appendExport(out, *symbol);
    }

    // The tag alone.
    void write(SWFMutableData &out, const SWFTag &tag) const {
        if (auto *place = dynamic_cast<const PlaceObject *>(&tag))
            appendPlacement(out, *place);
        else if (auto *sprite = dynamic_cast<const DefineSprite *>(&tag))
            appendSprite(out, *sprite);
        else if (auto *exports = dynamic_cast<const ExportAssets *>(&tag);
                 exports && tag.type() == TagCode::ExportAssets)
            appendExports(out, *exports);
        else
            tag.appendToData(out);
    }

    // An export tag of one entry for the symbol.
    void appendExport(SWFMutableData &out, const SWFSymbol &symbol) const {
        ExportAssets exports(TagCode::ExportAssets, _version);
        exports.setIdentifier(*symbol.identifier(), symbol.ID());
        exports.appendToData(out);
    }

private:
    // The IDs that an export tag (or a symbol-class tag, of the same layout) names already.
    void gatherExportedIDs(const SWFTimeline &timeline) {
        for (const auto &tag : timeline.tags()) {
            if (auto *exports = dynamic_cast<const ExportAssets *>(tag.get()))
                for (const auto &[ID, name] : exports->identifiers())
                    _exportedIDs.insert(ID);
            if (auto *sprite = dynamic_cast<const DefineSprite *>(tag.get()))
                gatherExportedIDs(*sprite);
        }
    }

    void appendPlacement(SWFMutableData &out, const PlaceObject &place) const {
        appendTagRecord(out, place.type(), place.dataRepresentationForVersion(_version));
    }

    void appendSprite(SWFMutableData &out, const DefineSprite &sprite) const {
        SWFMutableData body;
        sprite.writeDataRepresentation(body,
                                       [this](SWFMutableData &nested, const SWFTag &tag) { append(nested, tag); });
        appendTagRecord(out, sprite.type(), body.data());
    }

    // Each entry takes the current name of its symbol; an entry whose symbol lost its name is left out, and
    // one whose symbol is not in the library keeps the name it was read with.
    void appendExports(SWFMutableData &out, const ExportAssets &tag) const {
        ExportAssets exports(tag.type(), tag.version());
        for (const auto &[ID, name] : tag.identifiers()) {
            auto *symbol = dynamic_cast<const SWFSymbol *>(libraryObject(_movie, ID).get());
            if (!symbol || symbol->isImported())
                exports.setIdentifier(name, ID);
            else if (symbol->isLinked())
                exports.setIdentifier(*symbol->identifier(), ID);
        }
        exports.appendToData(out);
    }

    const SWFMovie &_movie;
    int _version;
    std::set<int> _exportedIDs;
};

// The UI16 frame rate: whole frames in the high byte, the fraction in 256ths below, in single precision.
void writeFrameRate(SWFMutableData &out, float rate) {
    float clamped = std::isfinite(rate) ? std::clamp(rate, 0.0f, 255.99609375f) : 0.0f;
    float whole = std::trunc(clamped);
    int fraction = static_cast<int>(std::trunc((clamped - whole) * 256.0f));
    out.writeUI16(static_cast<int>(whole) * 256 + fraction);
}

Bytes fileWithBody(int version, const Bytes &body, bool compress) {
    uint32_t length = static_cast<uint32_t>(body.size() + 8);
    std::optional<Bytes> compressed;
    if (compress)
        compressed = deflateWithLevel(body, -1, false);
    bool useCompressed = compressed && compressed->size() < body.size();
    const Bytes &content = useCompressed ? *compressed : body;
    SWFMutableData out = SWFMutableData::dataWithCapacity(content.size() + 8);
    out.writeUI8(useCompressed ? 'C' : 'F');
    out.writeUI8('W');
    out.writeUI8('S');
    out.writeUI8(version);
    out.writeUI32(length);
    out.appendBytes(content);
    return out.takeData();
}

bool isProtect(const SWFTag &tag) {
    return tag.type() == TagCode::Protect;
}
bool isDebugger(const SWFTag &tag) {
    return tag.type() == TagCode::EnableDebugger || tag.type() == TagCode::EnableDebugger2;
}

} // namespace

Bytes SWFMovie::dataRepresentationForTimeline(int ID) const {
    auto *timeline = dynamic_cast<const SWFTimeline *>(symbolWithID(ID));
    if (!timeline)
        return {};
    bool wholeMovie = timeline == this;
    TagWriter writer(*this, _version);
    SWFMutableData body;
    body.writeRect(_bounds);
    writeFrameRate(body, _frameRate);
    body.writeUI16(timeline->frameCount());
    if (!wholeMovie && _tagSetBackgroundColor)
        _tagSetBackgroundColor->appendToData(body);

    // The protect and debugger tags are written once, and only while their flags are set: the movie's own
    // in its place in the tag list, else one at the start (after the file attributes, which come first).
    auto holds = [&](bool (*kind)(const SWFTag &)) {
        return wholeMovie && std::any_of(tags().begin(), tags().end(), [&](const auto &tag) { return kind(*tag); });
    };
    bool protectInList = holds(isProtect), debuggerInList = holds(isDebugger);
    size_t leading = 0;
    if (wholeMovie && !tags().empty() && tags().front()->type() == TagCode::FileAttributes)
        writer.append(body, *tags()[leading++]);
    if (_shouldProtect && !protectInList) {
        if (_protect)
            _protect->appendToData(body);
        else
            SWFProtect(TagCode::Protect, _version).appendToData(body);
    }
    if (_shouldEnableDebug && !debuggerInList) {
        if (_enableDebugger)
            _enableDebugger->appendToData(body);
        else
            SWFEnableDebugger(_version >= 6 ? TagCode::EnableDebugger2 : TagCode::EnableDebugger, _version)
                .appendToData(body);
    }

    if (wholeMovie) {
        bool protectPending = _shouldProtect, debuggerPending = _shouldEnableDebug;
        for (size_t i = leading; i < tags().size(); ++i) {
            const SWFTag &tag = *tags()[i];
            if ((isProtect(tag) && !std::exchange(protectPending, false)) ||
                (isDebugger(tag) && !std::exchange(debuggerPending, false)))
                continue;
            writer.append(body, tag);
        }
        return fileWithBody(_version, body.data(), _version > 5 && _shouldCompress);
    }

    Tags dependencies;
    addObjectsOfTimeline(*timeline, dependencies);
    Tags combined = fontAndBitmapDependencies(*this, dependencies);
    UniqueList all(combined);
    for (const auto &entry : dependencies)
        all.append(entry);
    insertJPEGTables(combined, _jpegTables);
    Tags own = timeline->spriteTags();
    for (const auto &entry : combined) {
        // A stream-sound head that the sprite's own tags carry is written there.
        if (std::find(own.begin(), own.end(), entry) != own.end())
            continue;
        writer.write(body, *entry);
        if (auto *symbol = dynamic_cast<const SWFSymbol *>(entry.get()); symbol && isExported(*symbol))
            writer.appendExport(body, *symbol);
    }
    for (const auto &tag : own)
        writer.write(body, *tag);
    if (own.empty() || own.back()->type() != TagCode::End)
        appendTagRecord(body, TagCode::End, {});
    return fileWithBody(_version, body.data(), _version > 5 && _shouldCompress);
}

void SWFMovie::addObjectsOfTimeline(const SWFTimeline &timeline, Tags &list) const {
    DependencyCollector(*this, list).collect(timeline);
}

SWFTimeline::Tags SWFMovie::spriteTags() const {
    Tags ofSprite = SWFTimeline::spriteTags();
    std::unordered_set<const SWFTag *> shared;
    for (const auto &tag : ofSprite)
        shared.insert(tag.get());
    Tags out;
    for (const auto &tag : tags())
        if (shared.count(tag.get()) || std::find(kMovieOnlySpriteTagCodes.begin(), kMovieOnlySpriteTagCodes.end(),
                                                 tag->type()) != kMovieOnlySpriteTagCodes.end())
            out.push_back(tag);
    return out;
}

Bytes SWFMovie::dataRepresentationForShape(const DefineShape &shape) const {
    constexpr float kStageWidth = 550, kStageHeight = 400;
    SWFMutableData body;
    body.writeRect(Rect(0, 0, kStageWidth, kStageHeight));
    body.writeUI16(12 << 8);
    body.writeUI16(1);
    SWFSetBackgroundColor background(TagCode::SetBackgroundColor, 6);
    background.setColor(Color::colorWithDeviceRed(1, 1, 1, 1));
    background.appendToData(body);
    Tags bitmaps;
    UniqueList needed(bitmaps);
    appendBitmaps(*this, shape, needed);
    insertJPEGTables(bitmaps, _jpegTables);
    // A fill naming another kind of definition draws nothing, so only bitmaps are written.
    for (const auto &tag : bitmaps)
        if (dynamic_cast<const SWFImage *>(tag.get()) || tag == _jpegTables)
            tag->appendToData(body);
    shape.appendToData(body);
    Rect bounds = shape.bounds();
    PlaceObject place(TagCode::PlaceObject2, 6);
    place.setPlaceFlagHasCharacter(true);
    place.setPlaceFlagHasMatrix(true);
    place.setDepth(1);
    place.setCharacterID(shape.ID());
    place.setTransform(AffineTransform(1, 0, 0, 1, (kStageWidth - bounds.size.width) / 2 - bounds.origin.x,
                                       (kStageHeight - bounds.size.height) / 2 - bounds.origin.y));
    place.appendToData(body);
    appendTagRecord(body, TagCode::ShowFrame, {});
    appendTagRecord(body, TagCode::End, {});
    return fileWithBody(6, body.data(), false);
}
