#pragma once

#include "model/SWFSymbol.h"
#include "model/shapes/ZezazShape.h"

#include <cstdint>
#include <memory>
#include <utility>

// The morph-shape definition of codes 46 and 84: a start and an end shape whose styles pair by index.
// Written back from its raw body.
class DefineMorphShape : public SWFSymbol {
public:
    DefineMorphShape(int type, int version, SWFData &data);

    void loadDataRepresentation(SWFData &data) override;

    [[nodiscard]] const ZezazShape &startShape() const { return *_startShape; }
    [[nodiscard]] const ZezazShape &endShape() const { return *_endShape; }
    [[nodiscard]] uint32_t offset() const { return _offset; }
    [[nodiscard]] std::string icon() const override { return "graphic.tif"; }

    void parseMorphFillStyles(SWFData &data);
    void parseMorphLineStyles(SWFData &data);
    void parseMorphLineStyles2(SWFData &data);

private:
    // One morph fill style as its start and end halves.
    static std::pair<std::shared_ptr<FillStyle>, std::shared_ptr<FillStyle>> readMorphFillPair(SWFData &data);

    uint32_t _offset = 0;
    std::unique_ptr<ZezazShape> _startShape;
    std::unique_ptr<ZezazShape> _endShape;
};
