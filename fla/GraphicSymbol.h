#pragma once

#include "model/timeline/SWFTimeline.h"

#include <memory>

// The library item of the FLA writer around one shape or text that a timeline places transformed: its page
// places the definition untransformed and the frames get an instance carrying the placement's transforms.
// It answers the wrapped definition's ID, identifier and URL, taken when it is made, for the one export it
// lives for.
class GraphicSymbol : public SWFTimeline {
public:
    explicit GraphicSymbol(std::shared_ptr<SWFTag> symbol);
    static std::shared_ptr<GraphicSymbol> graphicSymbolWithSymbol(std::shared_ptr<SWFTag> symbol) {
        return std::make_shared<GraphicSymbol>(std::move(symbol));
    }

    [[nodiscard]] const std::shared_ptr<SWFTag> &symbol() const { return _symbol; }

private:
    std::shared_ptr<SWFTag> _symbol;
};
