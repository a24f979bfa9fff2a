/*
 * Wraps a tag in a timeline; one that is no SWFSymbol, null included, sets no ID, identifier or
 * URL.
 */
#include "fla/GraphicSymbol.h"

GraphicSymbol::GraphicSymbol(std::shared_ptr<SWFTag> symbol) : SWFTimeline(0, 0), _symbol(std::move(symbol)) {
    if (const auto *wrapped = dynamic_cast<const SWFSymbol *>(_symbol.get())) {
        setID(wrapped->ID());
        setIdentifier(wrapped->identifier());
        setUrl(wrapped->url());
    }
}
