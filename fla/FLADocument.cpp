// The document driver: the symbol and media libraries from the movie's library, then every stream in its order,
// handed to the container.
#include "fla/FLA.h"
#include "fla/GraphicSymbol.h"

#include "model/ImportAssets.h"
#include "model/SWFMovie.h"
#include "model/bitmaps/SWFImage.h"
#include "model/buttons/DefineButton.h"
#include "model/sound/DefineSound.h"
#include "model/sound/SoundStreamHead.h"
#include "model/text/DefineFont.h"
#include "model/timeline/DefineSprite.h"
#include "model/timeline/PlaceObject.h"
#include "model/timeline/ZezazFrame.h"

#include <unordered_set>

namespace {

// Character IDs above this are taken for the filler's.
constexpr int kHighestFillerBase = 65024;

// Items that are not symbols count as ID 0 and so go to the end of idSort's descending order.
int symbolID(const SWFTag *item) {
    const auto *symbol = dynamic_cast<const SWFSymbol *>(item);
    return symbol ? symbol->ID() : 0;
}

} // namespace

// Only the address is kept, so the movie must outlive this object.
FLA::FLA(SWFMovie &movie, int version) : FLA(version) {
    _movie = &movie;
}

// Highest ID first: 3, 7, 5 becomes 7, 5, 3. The sort is stable, so items with equal IDs stay in
// the order in which they were added.
void FLA::idSort(std::vector<std::shared_ptr<SWFTag>> &symbols) {
    std::stable_sort(symbols.begin(), symbols.end(),
                     [](const auto &a, const auto &b) { return symbolID(a.get()) > symbolID(b.get()); });
}

// Images come first, then sounds, both by rising ID, then the remaining items in the order they
// were added. Sound 4, image 9 and image 2 become image 2, image 9, sound 4.
void FLA::mediaSort(std::vector<std::shared_ptr<SWFTag>> &media) {
    auto rank = [](const SWFTag *item) {
        return dynamic_cast<const SWFImage *>(item) ? 0 : dynamic_cast<const DefineSound *>(item) ? 1 : 2;
    };
    std::stable_sort(media.begin(), media.end(), [&](const auto &a, const auto &b) {
        const int ra = rank(a.get()), rb = rank(b.get());
        if (ra != rb)
            return ra < rb;
        return ra < 2 && symbolID(a.get()) < symbolID(b.get());
    });
}

// Fills _symLib and _medLib and hands back the fonts. It must finish before the directory is
// written, which needs the final counts, and before any frame is written, which looks graphic
// symbols up.
void FLA::collectLibraries(std::vector<std::shared_ptr<SWFTag>> &fonts) {
    addGraphicSymbols(*_movie);
    int highestID = 2;
    // An item may stand in the library under several keys (an import of many assets); each list takes it once.
    std::unordered_set<const SWFTag *> taken;
    for (const auto &[key, item] : _movie->library()) {
        if (key > highestID && key <= kHighestFillerBase)
            highestID = key;
        SWFTag *object = item.get();
        if (dynamic_cast<DefineSprite *>(object) || dynamic_cast<DefineButton *>(object)) {
            auto &timeline = static_cast<SWFTimeline &>(*object);
            // No recursion into nested sprites is needed: they are library items too, so their own
            // turn in this loop covers the shapes and texts placed in them.
            timeline.initObjects();
            addToSymLib(item);
            addGraphicSymbols(timeline);
        } else if (const auto *import = dynamic_cast<ImportAssets *>(object)) {
            if (taken.insert(object).second) {
                if (import->isFontSymbol())
                    fonts.push_back(item);
                else
                    addToSymLib(item);
            }
        } else if (const auto *font = dynamic_cast<DefineFont *>(object)) {
            if (font->identifier() && taken.insert(object).second)
                fonts.push_back(item);
        } else if (dynamic_cast<SWFImage *>(object) || dynamic_cast<DefineSound *>(object) ||
                   dynamic_cast<SoundStreamHead *>(object)) {
            // An item is marked as taken only once it is accepted.
            if (!taken.count(object) && canWriteMedia(*object)) {
                taken.insert(object);
                _medLib.push_back(item);
            }
        }
    }
    // Keeps the number of symbols even. With five symbols and 40 as the highest key, a filler with
    // ID 41 makes six. The filler itself is not put into the movie's library, so the lookup on its
    // page finds no definition under an unused ID and the page stays empty. It must be added
    // before the sort to get its place by ID.
    if (_symLib.size() % 2 != 0) {
        auto filler = std::make_shared<SWFSymbol>(2, 6);
        filler->setID(highestID + 1);
        addToSymLib(GraphicSymbol::graphicSymbolWithSymbol(filler));
    }
    idSort(_symLib);
    mediaSort(_medLib);
    // Sorting moves the entries, so whatever the indexes recorded about the lists no longer holds
    // and they must be built anew at the next lookup.
    _symbolIndex.valid = false;
    _mediaIndex.valid = false;
}

// A graphic symbol's page: its definition placed once, untransformed, on one frame of one layer.
void FLA::appendSymbolPage(SWFTag &symbol, Bytes &data) {
    if (auto *timeline = dynamic_cast<SWFTimeline *>(&symbol);
        timeline && (dynamic_cast<DefineSprite *>(timeline) || dynamic_cast<DefineButton *>(timeline))) {
        appendTimeline(*timeline, data);
    } else if (const auto *graphic = dynamic_cast<const GraphicSymbol *>(&symbol)) {
        auto place = std::make_shared<PlaceObject>(26, _version);
        place->setCharacterID(graphic->ID());
        // The identity matrix matters: needsGraphicSymbol then says no, and the page gets the
        // shape or text itself. A transformed placement would be replaced by an instance of the
        // very symbol whose page this is.
        place->setTransform(AffineTransform());
        const ZezazFrame frame(0, place);
        // Written from the inside out: the object, then the data of its frame, its layer and the
        // page.
        appendObjectOnFrame(frame, true, data);
        appendFrame(frame, 1, true, data);
        appendLayerWithDepth(1, OrdinaryLayer, 0, false, true, data);
        appendPageTrailer(2, data);
    } else {
        appendAsset(dynamic_cast<const ImportAssets *>(&symbol), data);
    }
}

// Runs in a fixed order: libraries, headers and directory, media, symbols, the movie's own page,
// the document properties, and finish for the container. Throws std::logic_error if the object was
// built without a movie.
Bytes FLA::dataRepresentation() {
    if (!_movie)
        throw std::logic_error("a document needs its movie");
    std::vector<std::shared_ptr<SWFTag>> fonts;
    collectLibraries(fonts);
    const int S = static_cast<int>(_symLib.size());
    const int M = static_cast<int>(_medLib.size());

    appendHeader(_header);
    appendHeader2(_header);
    appendDirectory(S, M, _header);

    // From the last item to the first, so with the order of mediaSort the sounds are filed before
    // the images. The index is signed because the loop ends at -1; with no media it does not run.
    for (int i = M - 1; i >= 0; i--) {
        Bytes stream;
        const SWFTag &item = *_medLib[static_cast<size_t>(i)];
        if (const auto *image = dynamic_cast<const SWFImage *>(&item))
            appendImage(*image, stream);
        else
            appendSound(item, stream);
        fileMediaStream(std::move(stream));
    }
    // Symbols go forwards, highest ID first after idSort. The opening of page, layer and frame is
    // the same as that of the movie's page below, and appendSymbolPage continues from inside that
    // open frame.
    for (int i = 0; i < S; i++) {
        Bytes stream{0x01};
        appendCPicPage(stream);
        appendCPicLayer(stream);
        appendCPicFrame(stream);
        appendSymbolPage(*_symLib[static_cast<size_t>(i)], stream);
        fileSymbolStream(std::move(stream));
    }

    _pageData.push_back(0x01);
    appendCPicPage(_pageData);
    appendCPicLayer(_pageData);
    appendCPicFrame(_pageData);
    appendTimeline(*_movie, _pageData);

    appendCDocumentPage(_propData);
    appendProperties(_propData);
    appendCColorDef(_propData);
    appendLibraryFolders({}, _propData);
    // The fonts were gathered by collectLibraries and are listed here in the properties; unlike
    // media and symbols they get no stream in the loops above.
    appendLibraryFonts(fonts, _propData);
    appendPublishQTProperties(_propData);
    return finish();
}
