/*
 * Keeps, for each movie, the imported fonts reported missing and a table from a readable key to an
 * installed font's name or the substitute built from it. Reports add entries under the user's
 * font, the first request for a font swaps the name for a built substitute, and remapping puts a
 * name back. One mutex guards all of it: public methods that touch the lists take it, and the
 * private helpers that use them expect it held, since it cannot be locked twice by one thread.
 */
#include "model/text/FontMapping.h"

#include "model/ImportAssets.h"
#include "model/SWFMovie.h"
#include "model/text/DefineFont.h"
#include "model/text/SubstituteFont.h"
#include "platform/InstalledFonts.h"

FontMapping::ImportedFont FontMapping::importedFont(const ImportAssets &definition) {
    return {definition.identifier().value_or(""), definition.url().value_or(""), definition.isImported()};
}

FontMapping &FontMapping::shared() {
    static FontMapping mapping;
    return mapping;
}

void FontMapping::setMissingFontsForMovie(const SWFMovie &movie) {
    std::lock_guard lock(_mutex);
    // Movies are keyed by address, so loading again at a known address starts from an empty list
    // instead of old mappings.
    _movies[&movie] = {};
    _latestMovie = &movie;
}

void FontMapping::removeMovie(const SWFMovie &movie) {
    std::lock_guard lock(_mutex);
    _movies.erase(&movie);
    // Cleared so that the pointer does not outlast the movie.
    if (_latestMovie == &movie)
        _latestMovie = nullptr;
}

const SWFMovie *FontMapping::latestMovie() const {
    std::lock_guard lock(_mutex);
    return _latestMovie;
}

void FontMapping::addMissingFont(const SWFMovie &movie, const ImportAssets &definition) {
    std::lock_guard lock(_mutex);
    addMissingFontLocked(movie, definition.ID(), importedFont(definition));
}

void FontMapping::addMissingFontLocked(const SWFMovie &movie, int ID, const ImportedFont &font) {
    // A movie that nobody announced (a tool loading it) gets its list on its first report.
    MovieFonts &fonts = _movies[&movie];
    // The first report of an ID wins; repeats stop here and leave the user's mapping alone.
    if (!fonts.missingFonts.emplace(ID, font).second)
        return;
    // Two IDs with the same key share one entry, and `emplace` keeps a mapping already made for
    // it.
    fonts.substituteFonts.emplace(keyLocked(movie, ID), InstalledFonts::shared().userFontName());
}

std::shared_ptr<DefineFont> FontMapping::defineFontWithID(const SWFMovie &movie, int fontID) {
    std::lock_guard lock(_mutex);
    auto it = _movies.find(&movie);
    if (it == _movies.end() || !it->second.missingFonts.count(fontID)) {
        // Asked before any text reported it: a font the movie imports still gets its substitute.
        const auto *imported = dynamic_cast<const ImportAssets *>(movie.definitionWithID(fontID));
        if (!imported)
            return nullptr;
        addMissingFontLocked(movie, fontID, importedFont(*imported));
        // Looked up again because the call above may have created the movie's list.
        it = _movies.find(&movie);
    }
    auto &substitutes = it->second.substituteFonts;
    // The key follows the movie's current names, so a renamed import may have no entry yet and
    // starts at the user's font.
    auto [entry, added] = substitutes.try_emplace(keyLocked(movie, fontID), InstalledFonts::shared().userFontName());
    if (auto *built = std::get_if<std::shared_ptr<DefineFont>>(&entry->second))
        return *built;
    // The leading `::` picks the free function that builds the font; the member of the same name
    // would hide it.
    auto font = ::defineFontWithID(fontID, std::get<std::string>(entry->second));
    // The substitute takes the name's place, so later requests return this same object until the
    // key is mapped again.
    entry->second = font;
    return font;
}

std::vector<int> FontMapping::missingFontIDs(const SWFMovie &movie) const {
    std::lock_guard lock(_mutex);
    std::vector<int> IDs;
    if (const MovieFonts *fonts = fontsOf(movie))
        for (const auto &[ID, font] : fonts->missingFonts)
            IDs.push_back(ID);
    return IDs;
}

std::string FontMapping::keyForFontWithID(const SWFMovie &movie, int fontID) const {
    std::lock_guard lock(_mutex);
    return keyLocked(movie, fontID);
}

std::string FontMapping::keyLocked(const SWFMovie &movie, int fontID) const {
    // From the movie as it stands, so an edited linkage name or URL shows; the recorded import otherwise.
    ImportedFont font;
    if (const auto *imported = dynamic_cast<const ImportAssets *>(movie.definitionWithID(fontID)))
        font = importedFont(*imported);
    else if (const MovieFonts *fonts = fontsOf(movie); fonts && fonts->missingFonts.count(fontID))
        font = fonts->missingFonts.at(fontID);
    else
        return {};
    if (!font.hasURL)
        return font.identifier;
    // Identifier "Title" with URL "fonts.swf" gives "Title (fonts.swf)"; with no identifier it is
    // "(fonts.swf)".
    return font.identifier + (font.identifier.empty() ? "(" : " (") + font.url + ")";
}

std::string FontMapping::mappedNameForKey(const SWFMovie &movie, const std::string &key) const {
    std::lock_guard lock(_mutex);
    const MovieFonts *fonts = fontsOf(movie);
    if (!fonts)
        return {};
    auto it = fonts->substituteFonts.find(key);
    if (it == fonts->substituteFonts.end())
        return {};
    if (const auto *built = std::get_if<std::shared_ptr<DefineFont>>(&it->second))
        return (*built)->fontName().value_or("");
    return std::get<std::string>(it->second);
}

void FontMapping::setFontNameForKey(const SWFMovie &movie, const std::string &key, const std::string &name) {
    std::lock_guard lock(_mutex);
    // Assigning a name discards a built substitute, so the next request builds a new one; a movie
    // without a list is ignored.
    if (auto it = _movies.find(&movie); it != _movies.end())
        it->second.substituteFonts[key] = name;
}

void FontMapping::setUserDefaultFonts(const SWFMovie &movie) {
    std::lock_guard lock(_mutex);
    auto it = _movies.find(&movie);
    if (it == _movies.end())
        return;
    const std::string user = InstalledFonts::shared().userFontName();
    for (auto &[key, substitute] : it->second.substituteFonts)
        substitute = user;
}

// The result points into `_movies`, so use it only while the lock is held.
const FontMapping::MovieFonts *FontMapping::fontsOf(const SWFMovie &movie) const {
    auto it = _movies.find(&movie);
    return it == _movies.end() ? nullptr : &it->second;
}
