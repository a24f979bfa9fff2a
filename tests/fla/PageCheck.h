#pragma once

// The libraries of a loaded movie as the document driver fills them, pages written from them, and what a page
// record may name.

#include "fla/FLA.h"
#include "fla/GraphicSymbol.h"
#include "fla/PageReader.h"
#include "model/ImportAssets.h"
#include "model/SWFMovie.h"
#include "model/bitmaps/SWFImage.h"
#include "model/buttons/DefineButton.h"
#include "model/sound/DefineSound.h"
#include "model/timeline/DefineSprite.h"

#include <algorithm>
#include <string>

// The libraries as the driver fills them: sprites, buttons and imports with the graphic symbols of what is
// placed transformed; bitmaps and sounds.
inline void fillLibraries(FLA &fla, SWFMovie &movie) {
    fla.setMovie(&movie);
    fla.addGraphicSymbols(movie);
    for (const auto &[key, item] : movie.library()) {
        if (auto *timeline = dynamic_cast<SWFTimeline *>(item.get());
            timeline && (dynamic_cast<DefineSprite *>(timeline) || dynamic_cast<DefineButton *>(timeline))) {
            timeline->initObjects();
            fla.addGraphicSymbols(*timeline);
            fla.symLib().push_back(item);
        } else if (dynamic_cast<ImportAssets *>(item.get())) {
            fla.symLib().push_back(item);
        } else if (dynamic_cast<SWFImage *>(item.get()) || dynamic_cast<DefineSound *>(item.get())) {
            fla.medLib().push_back(item);
        }
    }
}

inline Bytes writePage(FLA &fla, SWFTimeline &timeline) {
    Bytes page;
    fla.appendCPicPage(page);
    fla.appendCPicLayer(page);
    fla.appendCPicFrame(page);
    fla.appendTimeline(timeline, page);
    return page;
}

// Whether a record's library number names an item of the kind the record stands for.
inline bool namesItemOfItsKind(const PageObject &object, std::vector<std::shared_ptr<SWFTag>> &symbols,
                               std::vector<std::shared_ptr<SWFTag>> &media) {
    auto at = [](std::vector<std::shared_ptr<SWFTag>> &list, int number) -> SWFTag * {
        return number >= 1 && static_cast<size_t>(number) <= list.size() ? list[static_cast<size_t>(number - 1)].get()
                                                                         : nullptr;
    };
    if (object.className == "CPicSprite") {
        SWFTag *item = at(symbols, object.number);
        return dynamic_cast<DefineSprite *>(item) || dynamic_cast<ImportAssets *>(item);
    }
    if (object.className == "CPicButton")
        return dynamic_cast<DefineButton *>(at(symbols, object.number));
    if (object.className == "CPicSymbol")
        return dynamic_cast<GraphicSymbol *>(at(symbols, object.number));
    if (object.className == "CPicBitmap")
        return object.number == 0 || dynamic_cast<SWFImage *>(at(media, object.number));
    return true;
}
