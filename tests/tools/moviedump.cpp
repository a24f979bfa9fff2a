// Loads each movie named on the command line as the document does and prints one JSON object per file on its
// own line: the header, the tags in file order (sprites with their own tags), the library, the main timeline's
// layers and, with --scripts, every action list decompiled; --write OUT or --write-dir DIR also writes it back,
// --fla OUT or --fla-dir DIR with --fla-version 6, 7 or 8 exports it as an FLA document, --assets-dir DIR writes
// every library sound, video stream and shape as the viewer's export does.
#include "fla/FLA.h"
#include "model/SWFMovie.h"
#include "model/buttons/ButtonCondAction.h"
#include "model/buttons/DefineButton.h"
#include "model/shapes/DefineShape.h"
#include "model/sound/ZezazSound.h"
#include "model/timeline/DefineSprite.h"
#include "model/timeline/PlaceObject.h"
#include "model/timeline/SWFDoAction.h"
#include "model/timeline/SWFDoInitAction.h"
#include "model/video/DefineVideoStream.h"
#include "model/video/FLVFile.h"
#include "script/actions/ActionScript.h"
#include "support/ActionLists.h"
#include "model/sound/LibrarySound.h"

#include <nlohmann/json.hpp>

#include <cxxabi.h>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <typeinfo>

using nlohmann::json;

namespace {

// typeid on a reference to a polymorphic object gives the dynamic type, so the result names the
// concrete tag class and not SWFTag. A name that cannot be demangled comes back in its mangled
// form.
std::string className(const SWFTag &tag) {
    const char *mangled = typeid(tag).name();
    int status = 0;
    char *name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : mangled;
    // __cxa_demangle allocates its result with malloc, so it must be released with free, and only
    // after the string above has copied it. Freeing the null of a failed call does nothing.
    std::free(name);
    return out;
}

// Recurses through sprites: a DefineSprite is itself a timeline, so its entry gets a nested "tags"
// array built the same way, to whatever depth sprites nest.
json tagList(const SWFTimeline &timeline) {
    json tags = json::array();
    for (const auto &tag : timeline.tags()) {
        // The body as read; sprites keep none and are measured as written.
        size_t length = tag->data() ? tag->length() : tag->dataRepresentation().size();
        json entry = {{"code", tag->type()}, {"length", length}};
        if (auto *sprite = dynamic_cast<const DefineSprite *>(tag.get()))
            entry["tags"] = tagList(*sprite);
        tags.push_back(std::move(entry));
    }
    return tags;
}

// The callback runs during the forEachActionList call and appends to the local array by reference,
// so the entries stand in the order the lists are visited.
json scriptList(const SWFMovie &movie) {
    json scripts = json::array();
    forEachActionList(movie, [&scripts](const SWFTag &tag, const std::string &where, ActionScript &script) {
        scripts.push_back({{"tag", tag.type()}, {"where", where}, {"text", script.script()}});
    });
    return scripts;
}

// Where --write or --write-dir (or their FLA forms) put the i-th movie's output; none when not asked.
struct WriteTarget {
    std::optional<std::filesystem::path> file;
    std::optional<std::filesystem::path> dir;

    // The folder wins when both are set. With a folder "out", index 2 and ".swf" the result is
    // out/2.swf; a single file is returned unchanged, whatever the index or extension.
    [[nodiscard]] std::optional<std::filesystem::path> pathFor(size_t index, const char *extension) const {
        if (dir)
            return *dir / (std::to_string(index) + extension);
        return file;
    }
};

// An empty path means no FLA export was asked for; dump tests it before calling exportFLA, which
// dereferences it unchecked.
struct FLATarget {
    std::optional<std::filesystem::path> path;
    int version = 8;
};

bool writeBytes(const Bytes &bytes, const std::filesystem::path &path) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A stream that failed to open stays failed through the write, so this one test reports both a
    // bad path and a failed write.
    return static_cast<bool>(out);
}

// Runs last: the export carries the placements of every sprite and button forward.
void exportFLA(SWFMovie &movie, const FLATarget &target, json &out) {
    FLA fla(movie, target.version);
    Bytes bytes;
    // An exception from building the document ends here as "flaError", so the rest of this movie's
    // JSON survives; left to reach main, it would replace the whole object with a bare error.
    try {
        bytes = fla.dataRepresentation();
    } catch (const std::exception &refusal) {
        out["flaError"] = refusal.what();
        return;
    }
    if (!writeBytes(bytes, *target.path)) {
        out["flaError"] = "cannot write " + target.path->string();
        return;
    }
    out["fla"] = target.path->string();
    if (!fla.warnings().isEmpty())
        out["flaWarnings"] = fla.warnings().warnings();
}

// Each library sound, video stream and shape into the folder, named by its library key, with the bytes the
// viewer's export writes (through the same calls); what the viewer refuses goes into assetErrors.
void exportAssets(const SWFMovie &movie, const std::filesystem::path &dir, json &out) {
    json written = json::array(), errors = json::array();
    std::error_code created;
    // The error_code overload does not throw for a folder that cannot be created. The code is not
    // looked at, because each write below then fails and is listed under its asset.
    std::filesystem::create_directories(dir, created);
    for (const auto &[key, item] : movie.library()) {
        std::optional<Bytes> bytes;
        // Set in every branch that fills bytes, so it is non-null wherever the path is built
        // below.
        const char *extension = nullptr;
        if (const ZezazSound *sound = soundOf(*item)) {
            if (std::string refusal = sound->exportRefusal(); !refusal.empty()) {
                errors.push_back({{"id", key}, {"error", refusal}});
                continue;
            }
            bytes = sound->soundData();
            // Format 2 is written as .mp3, every other format as .aiff.
            extension = sound->soundFormat() == 2 ? ".mp3" : ".aiff";
        } else if (auto *video = dynamic_cast<const DefineVideoStream *>(item.get())) {
            bytes = FLVFile(*video, movie.frameRate()).dataRepresentation();
            extension = ".flv";
        } else if (auto *shape = dynamic_cast<const DefineShape *>(item.get())) {
            bytes = movie.dataRepresentationForShape(*shape);
            extension = ".swf";
        }
        // Library items that are not sounds, video streams or shapes leave bytes empty and are
        // passed over without an error entry.
        if (!bytes)
            continue;
        const std::filesystem::path path = dir / (std::to_string(key) + extension);
        if (writeBytes(*bytes, path))
            written.push_back(path.string());
        else
            errors.push_back({{"id", key}, {"error", "cannot write " + path.string()}});
    }
    // "assets" is present even when empty, while "assetErrors" appears only when something was
    // refused or could not be written.
    out["assets"] = std::move(written);
    if (!errors.empty())
        out["assetErrors"] = std::move(errors);
}

// Builds the JSON object for one movie. An unreadable file or a failed load returns early with
// "ok" false and an "error"; other exceptions pass to main.
json dump(const std::filesystem::path &path, bool withScripts, const std::optional<std::filesystem::path> &writeTo,
          const FLATarget &flaTarget, const std::optional<std::filesystem::path> &assetsDir) {
    json out = {{"file", path.string()}};
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        out["ok"] = false;
        out["error"] = "cannot read the file";
        return out;
    }
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SWFMovie movie(-1, -1);
    // The match is exact and case-sensitive. It decides both how loadData is told to treat the
    // bytes and which error text is reported.
    bool isSWF = path.extension() == ".swf";
    if (!movie.loadData(bytes, isSWF)) {
        out["ok"] = false;
        out["error"] = isSWF ? "not a movie" : "no movie found in the file";
        return out;
    }
    // From here "ok" stays true: failed writes and exports add keys of their own, such as
    // "writeError" or "flaError", beside the data already gathered.
    out["ok"] = true;
    out["version"] = movie.version();
    out["compressed"] = movie.shouldCompress();
    out["width"] = movie.width();
    out["height"] = movie.height();
    out["frameRate"] = movie.frameRate();
    out["frameCount"] = movie.frameCount();
    out["tags"] = tagList(movie);
    json library = json::array();
    for (const auto &[key, object] : movie.library())
        library.push_back({{"id", key}, {"class", className(*object)}});
    out["library"] = std::move(library);
    json layers = json::array();
    for (ZezazLayer *layer : movie.sortedLayers()) {
        json frames = json::array();
        for (const auto &frame : layer->frames())
            frames.push_back(frame->number());
        layers.push_back({{"depth", layer->depth()}, {"frames", std::move(frames)}});
    }
    out["layers"] = std::move(layers);
    if (withScripts)
        out["scripts"] = scriptList(movie);
    // The write-back and the assets come before the FLA export, which changes the movie; moving
    // either below it would output the altered state.
    if (writeTo) {
        if (writeBytes(movie.dataRepresentationForTimeline(0), *writeTo))
            out["written"] = writeTo->string();
        else
            out["writeError"] = "cannot write " + writeTo->string();
    }
    if (assetsDir)
        exportAssets(movie, *assetsDir, out);
    if (flaTarget.path)
        exportFLA(movie, flaTarget, out);
    return out;
}

} // namespace

// Used by the counting pass in main to step over option values. A new option with a value must be
// added here as well as in the parsing loop, or its value is counted as a movie.
bool takesValue(const std::string &option) {
    return option == "--write" || option == "--write-dir" || option == "--fla" || option == "--fla-dir" ||
           option == "--fla-version" || option == "--assets-dir";
}

int main(int argc, char **argv) {
    bool withScripts = false;
    WriteTarget writeTarget, flaWriteTarget;
    std::optional<std::filesystem::path> assetsDir;
    int flaVersion = 8;
    size_t fileIndex = 0, fileCount = 0;
    // Movies are counted ahead of the real pass because the first one already needs to know
    // whether others follow, to choose its asset folder.
    for (int i = 1; i < argc; ++i) {
        if (takesValue(argv[i]) && i + 1 < argc)
            ++i;
        else if (std::string(argv[i]) != "--scripts")
            ++fileCount;
    }
    // Arguments take effect in order, and each movie is dumped as soon as it is reached, so an
    // option applies only to the movies named after it. In "a.swf --scripts b.swf" only b.swf gets
    // its scripts listed.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--scripts") {
            withScripts = true;
            continue;
        }
        if ((arg == "--write" || arg == "--write-dir") && i + 1 < argc) {
            (arg == "--write" ? writeTarget.file : writeTarget.dir) = argv[++i];
            continue;
        }
        if ((arg == "--fla" || arg == "--fla-dir") && i + 1 < argc) {
            (arg == "--fla" ? flaWriteTarget.file : flaWriteTarget.dir) = argv[++i];
            continue;
        }
        if (arg == "--assets-dir" && i + 1 < argc) {
            assetsDir = argv[++i];
            continue;
        }
        if (arg == "--fla-version" && i + 1 < argc) {
            const std::string value = argv[++i];
            // Checking the text first means stoi only ever sees one of three valid digits. A bad
            // value ends the run with status 2, after the lines of any earlier movies have been
            // printed.
            if (value != "6" && value != "7" && value != "8") {
                std::cerr << "--fla-version takes 6, 7 or 8\n";
                return 2;
            }
            flaVersion = std::stoi(value);
            continue;
        }
        json line;
        // An exception from one movie becomes its own line with "ok" false, and the loop goes on
        // to the next.
        try {
            const FLATarget flaTarget{flaWriteTarget.pathFor(fileIndex, ".fla"), flaVersion};
            // A folder of its own for each movie when there are several.
            std::optional<std::filesystem::path> assets = assetsDir;
            // Works on the copy, so the base folder stays intact for the next movie. With
            // "--assets-dir out a.swf b.swf" the count is 2 and the folders are out/0 and out/1; a
            // lone movie writes straight into out.
            if (assets && fileCount > 1)
                *assets /= std::to_string(fileIndex);
            line = dump(arg, withScripts, writeTarget.pathFor(fileIndex, ".swf"), flaTarget, assets);
            fileIndex++;
        } catch (const std::exception &e) {
            line = {{"file", arg}, {"ok", false}, {"error", e.what()}};
        }
        // Indent -1 keeps the object on one line. The replace handler substitutes invalid UTF-8,
        // which file names or movie strings may hold; the default handler would throw here,
        // outside the try, and end the program.
        std::cout << line.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
    }
    // The status is 0 even when movies failed to load, so callers have to read "ok" in each line.
    return 0;
}
