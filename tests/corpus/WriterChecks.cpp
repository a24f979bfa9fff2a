// The writer on each loaded movie: the whole movie, every sprite export and every shape preview read back as
// they should.
#include "corpus/CorpusSweep.h"
#include "model/TagCode.h"
#include "model/bitmaps/SWFImage.h"
#include "model/buttons/DefineButton.h"
#include "model/shapes/DefineShape.h"
#include "model/text/DefineEditText.h"
#include "model/text/DefineText.h"
#include "model/timeline/DefineSprite.h"
#include "model/timeline/PlaceObject.h"
#include "model/timeline/SWFDoAction.h"
#include "model/timeline/SWFDoInitAction.h"
#include "script/actions/ActionScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include <sstream>
#include <typeinfo>

namespace {

// Every tag in file order, each sprite's own tags after it; given an End tag, a sprite read without its End record
// gets the one the writer gives it.
void flatten(const SWFTimeline &timeline, std::vector<const SWFTag *> &out, const SWFTag *writtenEnd = nullptr) {
    for (const auto &tag : timeline.tags()) {
        out.push_back(tag.get());
        if (auto *sprite = dynamic_cast<const DefineSprite *>(tag.get()))
            flatten(*sprite, out, writtenEnd);
    }
    if (writtenEnd && dynamic_cast<const DefineSprite *>(&timeline) &&
        (timeline.tags().empty() || timeline.tags().back()->type() != 0))
        out.push_back(writtenEnd);
}

// The tags as the writer gives them back: a protect or debugger tag only once.
std::vector<const SWFTag *> writtenTags(const SWFMovie &movie) {
    static const SWFTag writtenEnd(0, 0);
    std::vector<const SWFTag *> all, out;
    flatten(movie, all, &writtenEnd);
    bool protect = false, debugger = false;
    for (const SWFTag *tag : all) {
        bool &seen = tag->type() == 24 ? protect : debugger;
        if (tag->type() == 24 || tag->type() == 58 || tag->type() == 64) {
            if (seen)
                continue;
            seen = true;
        }
        out.push_back(tag);
    }
    return out;
}

std::string scriptsOf(const SWFMovie &movie) {
    std::string out;
    for (const auto &tag : movie.actionTags()) {
        ActionScript *script = nullptr;
        if (auto *action = dynamic_cast<SWFDoAction *>(tag.get()))
            script = action->actionScript();
        else if (auto *init = dynamic_cast<SWFDoInitAction *>(tag.get()))
            script = init->actionScript();
        else if (auto *place = dynamic_cast<PlaceObject *>(tag.get()))
            script = place->clipActions().get();
        if (script)
            out += script->script() + "\n";
    }
    return out;
}

std::string layersOf(SWFMovie &movie) {
    std::ostringstream out;
    for (ZezazLayer *layer : movie.sortedLayers()) {
        out << layer->depth() << ":";
        for (const auto &frame : layer->frames())
            out << " " << frame->number();
        out << "\n";
    }
    return out.str();
}

std::string libraryOf(const SWFMovie &movie) {
    std::ostringstream out;
    for (const auto &[key, object] : movie.library())
        out << key << " " << typeid(*object).name() << "\n";
    return out.str();
}

// What differs between a movie and the movie read back from its written bytes; empty when nothing does.
std::string compareMovies(SWFMovie &original, SWFMovie &reread) {
    if (reread.version() != original.version() || reread.size() != original.size() ||
        reread.frameRate() != original.frameRate() || reread.frameCount() != original.frameCount())
        return "header values";
    std::vector<const SWFTag *> before = writtenTags(original), after;
    flatten(reread, after);
    if (before.size() != after.size())
        return "tag count " + std::to_string(before.size()) + " became " + std::to_string(after.size());
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i]->type() != after[i]->type())
            return "tag " + std::to_string(i) + " code " + std::to_string(before[i]->type()) + " became " +
                   std::to_string(after[i]->type());
        if (before[i]->type() != 39 && before[i]->dataRepresentation() != after[i]->dataRepresentation())
            return "tag " + std::to_string(i) + " of code " + std::to_string(before[i]->type()) + " reads otherwise";
    }
    if (libraryOf(reread) != libraryOf(original))
        return "library";
    if (layersOf(reread) != layersOf(original))
        return "layers";
    if (scriptsOf(reread) != scriptsOf(original))
        return "scripts";
    return {};
}

// The movie written whole reads back as the same movie, and writing that gives the same bytes again.
CORPUS_CHECK(WholeMovieReadsBackAsWritten, "players/avm1/place_and_lookup/test.swf") {
    if (!movie.movie)
        return 0;
    SWFMovie &original = *movie.movie;
    Bytes written = original.dataRepresentationForTimeline(0);
    SWFMovie reread(-1, -1);
    if (!reread.loadData(written, true)) {
        ADD_FAILURE() << "written movie does not load";
        return 1;
    }
    EXPECT_EQ(compareMovies(original, reread), "");
    EXPECT_TRUE(reread.dataRepresentationForTimeline(0) == written) << "writing the re-read movie gives other bytes";
    return 1;
}

// A character that the export shows but its library lacks, when the movie's own library had it. The exported sprite is
// the export's main timeline: where it places itself, it is no character of its own library.
std::string missingCharacter(const SWFMovie &exported, const SWFMovie &source, int exportedID) {
    auto lacks = [&](int ID) {
        return ID > 0 && ID != exportedID && !exported.library().count(ID) && source.library().count(ID)
                   ? std::to_string(ID)
                   : "";
    };
    std::vector<const SWFTag *> tags;
    flatten(exported, tags);
    for (const auto &[key, object] : exported.library())
        if (auto *sprite = dynamic_cast<const DefineSprite *>(object.get()))
            flatten(*sprite, tags);
    for (const SWFTag *tag : tags)
        if (auto *place = dynamic_cast<const PlaceObject *>(tag); place && place->placeFlagHasCharacter())
            if (std::string ID = lacks(place->characterId()); !ID.empty())
                return "placed character " + ID;
    for (const auto &[key, object] : exported.library()) {
        std::vector<int> needed;
        if (auto *shape = dynamic_cast<const DefineShape *>(object.get()); shape && shape->shape())
            needed = shape->shape()->referencedIDs();
        if (auto *text = dynamic_cast<const DefineText *>(object.get()))
            for (const auto &record : text->textRecords())
                if (record.styleFlagsHasFont())
                    needed.push_back(record.fontID());
        if (auto *edit = dynamic_cast<const DefineEditText *>(object.get()); edit && edit->hasFont())
            needed.push_back(edit->fontID());
        if (auto *button = dynamic_cast<const DefineButton *>(object.get()))
            for (const auto &record : button->buttonRecords())
                needed.push_back(record->characterId());
        for (int ID : needed)
            if (std::string missing = lacks(ID); !missing.empty())
                return "character " + missing + " used by " + std::to_string(key);
    }
    return {};
}

// Every sprite exports as a complete movie that ends with the sprite's own tags and lacks none of the characters
// it shows; every shape previews as a movie of the background, the bitmaps it fills with, the shape, its
// placement and one frame.
CORPUS_CHECK(SpriteExportsAndShapePreviewsAreCompleteMovies, "players/avm1/place_and_lookup/test.swf") {
    if (!movie.movie)
        return 0;
    const SWFMovie &source = *movie.movie;
    int exported = 0;
    for (const auto &[key, object] : source.library()) {
        SCOPED_TRACE("character " + std::to_string(key));
        if (auto *sprite = dynamic_cast<const DefineSprite *>(object.get())) {
            ++exported;
            SWFMovie exportedMovie(-1, -1);
            if (!exportedMovie.loadData(source.dataRepresentationForTimeline(key), true)) {
                ADD_FAILURE() << "sprite does not load";
                continue;
            }
            EXPECT_EQ(exportedMovie.frameCount(), sprite->frameCount());
            EXPECT_EQ(exportedMovie.size(), source.size());
            std::vector<int> own, written;
            for (const auto &tag : sprite->spriteTags())
                own.push_back(tag->type());
            // A sprite read without an End record is exported with one.
            if (own.empty() || own.back() != 0)
                own.push_back(0);
            for (const auto &tag : exportedMovie.tags())
                written.push_back(tag->type());
            EXPECT_TRUE(written.size() >= own.size() && std::equal(own.rbegin(), own.rend(), written.rbegin()))
                << "sprite does not end with its own tags";
            EXPECT_EQ(missingCharacter(exportedMovie, source, key), "");
        } else if (auto *shape = dynamic_cast<const DefineShape *>(object.get())) {
            ++exported;
            SWFMovie preview(-1, -1);
            if (!preview.loadData(movie.movie->dataRepresentationForShape(*shape), true)) {
                ADD_FAILURE() << "shape does not load";
                continue;
            }
            std::vector<int> codes;
            for (const auto &tag : preview.tags())
                codes.push_back(tag->type());
            // The background, the bitmaps the fills show (JPEG tables before the first that needs them), the
            // shape, its placement and the frame.
            const std::vector<int> tail{shape->type(), 26, 1, 0};
            EXPECT_TRUE(codes.size() > tail.size() && codes.front() == 9 &&
                        std::equal(tail.rbegin(), tail.rend(), codes.rbegin()));
            EXPECT_NE(dynamic_cast<const DefineShape *>(preview.definitionWithID(key)), nullptr);
            EXPECT_EQ(missingCharacter(preview, source, key), "");
            auto firstBits = std::find(codes.begin(), codes.end(), TagCode::DefineBits);
            if (firstBits != codes.end() && source.jpegTables()) {
                EXPECT_EQ(*std::prev(firstBits), TagCode::JPEGTables);
            }
            if (shape->shape())
                for (int ID : shape->shape()->referencedIDs())
                    if (auto *image = dynamic_cast<const SWFImage *>(source.definitionWithID(ID))) {
                        auto *copy = dynamic_cast<const SWFImage *>(preview.definitionWithID(ID));
                        EXPECT_TRUE(copy && copy->bitmapImageRep().has_value() == image->bitmapImageRep().has_value())
                            << "bitmap " << ID;
                    }
        }
    }
    return exported;
}

} // namespace
