#pragma once

#include "model/text/MissingFontSink.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

// The missing-font sink over the installed fonts: for every open movie, the imported fonts its texts use and
// the installed font each is mapped to, every one starting at the user's default font. Substitutes are built on
// first request and kept until the font is mapped again. A movie's list lives until its document closes, so
// documents never look fonts up in each other's lists; the mapping window shows the movie loaded last.
class FontMapping : public MissingFontSink {
public:
    static FontMapping &shared();

    // Empties the movie's list, or starts one, before the movie parses; it becomes the latest.
    void setMissingFontsForMovie(const SWFMovie &movie);
    // The movie's document closed: its list goes.
    void removeMovie(const SWFMovie &movie);
    [[nodiscard]] const SWFMovie *latestMovie() const;

    void addMissingFont(const SWFMovie &movie, const ImportAssets &definition) override;
    // Built once per mapping; none for a font the movie does not import.
    [[nodiscard]] std::shared_ptr<DefineFont> defineFontWithID(const SWFMovie &movie, int fontID) override;

    // The movie's missing font IDs, ascending.
    [[nodiscard]] std::vector<int> missingFontIDs(const SWFMovie &movie) const;
    // The import's identifier, followed by " (url)" when it names one.
    [[nodiscard]] std::string keyForFontWithID(const SWFMovie &movie, int fontID) const;
    // The installed font's name the key maps to, or the built substitute's name; empty for an unknown key.
    [[nodiscard]] std::string mappedNameForKey(const SWFMovie &movie, const std::string &key) const;
    // Maps the key to another installed font; a substitute built before is dropped.
    void setFontNameForKey(const SWFMovie &movie, const std::string &key, const std::string &name);
    // Maps every key of the movie to the user's default font.
    void setUserDefaultFonts(const SWFMovie &movie);

private:
    // The name of an installed font, or the substitute built from it.
    using Substitute = std::variant<std::string, std::shared_ptr<DefineFont>>;
    struct ImportedFont {
        std::string identifier;
        std::string url;
        bool hasURL = false;
    };
    struct MovieFonts {
        std::map<int, ImportedFont> missingFonts;
        std::map<std::string, Substitute> substituteFonts;
    };

    static ImportedFont importedFont(const ImportAssets &definition);
    void addMissingFontLocked(const SWFMovie &movie, int ID, const ImportedFont &font);
    [[nodiscard]] std::string keyLocked(const SWFMovie &movie, int fontID) const;
    [[nodiscard]] const MovieFonts *fontsOf(const SWFMovie &movie) const;

    mutable std::mutex _mutex;
    std::map<const SWFMovie *, MovieFonts> _movies;
    const SWFMovie *_latestMovie = nullptr;
};
