// The FLA writer on each loaded movie: a whole document in versions 6, 7 and 8.
#include "corpus/CorpusSweep.h"
#include "fla/DocumentCheck.h"
#include "model/text/DefineEditText.h"
#include "model/timeline/DefineSprite.h"
#include "model/timeline/PlaceObject.h"
#include "support/FakePreferences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

namespace {

// The documents of this test program, read by olefile in its strict mode in one run at the end.
class OlefileBatch : public ::testing::Environment {
public:
    void add(const Bytes &file, const std::map<std::string, Bytes> &streams, const std::string &label) {
        if (_dir.empty()) {
            _dir = std::filesystem::temp_directory_path() / ("fla-corpus-" + std::to_string(::getpid()));
            std::filesystem::create_directories(_dir);
        }
        const std::string name = std::to_string(_count++) + ".fla";
        std::ofstream(_dir / name, std::ios::binary)
            .write(reinterpret_cast<const char *>(file.data()), static_cast<std::streamsize>(file.size()));
        _expected += streamListing(name, streams);
        _labels[name] = label;
    }

    void TearDown() override {
        if (_dir.empty())
            return;
        const std::string listing = olefileListing(_dir);
        if (listing != _expected) {
            // Name the first document that differs.
            size_t at = 0;
            while (at < listing.size() && at < _expected.size() && listing[at] == _expected[at])
                at++;
            const size_t line = _expected.rfind('\n', at == 0 ? 0 : at - 1);
            const std::string rest = _expected.substr(line == std::string::npos ? 0 : line + 1);
            const std::string name = rest.substr(0, rest.find(' '));
            ADD_FAILURE() << "olefile reads " << _labels[name] << " otherwise:\n"
                          << listing.substr(line == std::string::npos ? 0 : line + 1, 400);
        }
        std::filesystem::remove_all(_dir);
    }

private:
    std::filesystem::path _dir;
    std::string _expected;
    std::map<std::string, std::string> _labels;
    int _count = 0;
};

OlefileBatch *const batch = static_cast<OlefileBatch *>(::testing::AddGlobalTestEnvironment(new OlefileBatch));

// Every movie writes a document in each version that reads back whole, and the same again with the same clock,
// with the export's switches all on and all off; only a refusal is allowed to raise. The export runs the placement
// carry-forward, so the check comes after those that read the movie.
CORPUS_CHECK_CHANGING_MOVIE(EveryMovieExportsADocumentThatReadsBack, "players/avm1/attach_movie_stop/test.swf") {
    if (!movie.movie)
        return 0;
    int documents = 0;
    for (bool on : {true, false}) {
        FakePreferences preferences(
            {{"EnableShapeTween", on}, {"EnableMaskLayer", on}, {"ConvertStaticTextToShape", on}});
        for (int version : {6, 7, 8}) {
            const std::string where =
                movie.path.string() + ", version " + std::to_string(version) + (on ? "" : ", switches off");
            FLA fla(*movie.movie, version);
            fla.setClock([] { return int64_t{1234567890}; });
            FLA again(*movie.movie, version);
            again.setClock([] { return int64_t{1234567890}; });
            Bytes first, second;
            try {
                first = fla.dataRepresentation();
                second = again.dataRepresentation();
            } catch (const FLARefusal &) {
                continue;
            } catch (const std::exception &e) {
                ADD_FAILURE() << where << ": the export raised " << e.what();
                continue;
            }
            EXPECT_TRUE(first == second) << where << ": a second export differs";
            const DocumentReading reading = readDocument(first, fla);
            EXPECT_EQ(reading.problem, "") << where;
            if (reading.problem.empty())
                batch->add(first, reading.streams, where);
            documents++;
        }
    }
    return documents;
}

// The names of a timeline's named edit-text placements. Left aside: clip placements, whose mask is left out when it
// masks nothing, and names beyond ASCII, which the page reader does not decode in version 6.
std::multiset<std::string> namedEditTexts(SWFMovie &movie, SWFTimeline &timeline) {
    std::multiset<std::string> names;
    timeline.initObjects();
    for (const ZezazLayer *layer : timeline.sortedLayers())
        for (const auto &frame : layer->frames()) {
            const auto *place = dynamic_cast<const PlaceObject *>(frame->object().get());
            const std::optional<std::string> name = place ? FLA::instanceName(*place) : std::nullopt;
            if (name && !name->empty() && place->clipDepth() < 1 &&
                std::all_of(name->begin(), name->end(), [](char c) { return c >= 0x20 && c < 0x7F; }) &&
                dynamic_cast<const DefineEditText *>(movie.definitionWithID(place->characterId())))
                names.insert(*name);
        }
    return names;
}

// Every named edit-text placement stands on its timeline's page as a text object with that name, in each version.
CORPUS_CHECK_CHANGING_MOVIE(NamedEditTextsKeepTheirNamesOnTheirPages, "players/avm1/edittext_align/test.swf") {
    if (!movie.movie)
        return 0;
    SWFMovie &swf = *movie.movie;
    std::vector<std::pair<SWFTimeline *, std::multiset<std::string>>> timelines;
    int placements = 0;
    auto collect = [&](SWFTimeline &timeline) {
        std::multiset<std::string> names = namedEditTexts(swf, timeline);
        placements += static_cast<int>(names.size());
        if (!names.empty())
            timelines.emplace_back(&timeline, std::move(names));
    };
    collect(swf);
    for (const auto &[key, item] : swf.library())
        if (auto *sprite = dynamic_cast<DefineSprite *>(item.get()))
            collect(*sprite);
    if (timelines.empty())
        return 0;
    for (int version : {6, 7, 8}) {
        FLA fla(swf, version);
        Bytes file;
        try {
            file = fla.dataRepresentation();
        } catch (const FLARefusal &) {
            continue;
        }
        const DocumentReading reading = readDocument(file, fla);
        if (!reading.problem.empty()) {
            ADD_FAILURE() << "version " << version << ": " << reading.problem;
            continue;
        }
        for (const auto &[timeline, names] : timelines) {
            const std::string stream =
                timeline == &swf ? "Page 1" : "Symbol " + std::to_string(fla.symbolNumber(timeline));
            std::multiset<std::string> texts;
            for (const PageLayer &layer : reading.pages.at(stream).layers)
                for (const PageFrame &frame : layer.frames)
                    for (const PageObject &object : frame.objects)
                        if (object.text)
                            texts.insert(object.text->instanceName);
            for (const std::string &name : names)
                EXPECT_GE(texts.count(name), names.count(name))
                    << stream << ", version " << version << ": the text named " << name;
        }
    }
    return placements;
}

} // namespace
