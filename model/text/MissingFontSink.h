#pragma once

#include <memory>

class DefineFont;
class ImportAssets;
class SWFMovie;

// Where the tag parser reports a text that uses an imported font, which the movie does not carry, and where the
// stage and the FLA writer ask for the installed font the user chose in its place. The viewer registers its
// font-mapping controller at start-up and keeps one list of missing fonts and substitutes per open movie; with
// nothing registered, reports are dropped and no font has a substitute.
class MissingFontSink {
public:
    virtual ~MissingFontSink() = default;
    // `movie` is the movie being loaded; the same font may be reported many times.
    virtual void addMissingFont(const SWFMovie &movie, const ImportAssets &definition) = 0;
    // The substitute for the imported font `fontID` of `movie`, or none.
    [[nodiscard]] virtual std::shared_ptr<DefineFont> defineFontWithID(const SWFMovie &movie, int fontID) = 0;

    // The registered sink, or none. Not owned.
    static MissingFontSink *shared();
    static void setShared(MissingFontSink *sink);
    // What the registered sink answers, or none when nothing is registered.
    [[nodiscard]] static std::shared_ptr<DefineFont> substituteFont(const SWFMovie &movie, int fontID);
};
