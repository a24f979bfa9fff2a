/*
 * Holds a shape tag's parsed result, filled by the load that the constructor runs, and hands it
 * out through getters.
 */
#pragma once

#include "model/SWFSymbol.h"
#include "model/shapes/ZezazShape.h"

#include <memory>

// The shape definition of codes 2, 22, 32 and 83: one built shape. Written back from its raw body.
class DefineShape : public SWFSymbol {
public:
    DefineShape(int type, int version, SWFData &data);

    void loadDataRepresentation(SWFData &data) override;

    // Null when the type is not one of the four shape codes.
    [[nodiscard]] const ZezazShape *shape() const { return _shape.get(); }
    [[nodiscard]] ZezazShape *shape() { return _shape.get(); }
    [[nodiscard]] std::string icon() const override { return "graphic.tif"; }
    [[nodiscard]] Rect edgeBounds() const { return _edgeBounds; }
    [[nodiscard]] bool usesNonScalingStrokes() const { return _usesNonScalingStrokes; }
    [[nodiscard]] bool usesScalingStrokes() const { return _usesScalingStrokes; }

private:
    bool _alpha = false;
    std::unique_ptr<ZezazShape> _shape;
    // Keeps its default unless the tag is DefineShape4, as do the two stroke flags.
    Rect _edgeBounds;
    bool _usesNonScalingStrokes = false;
    bool _usesScalingStrokes = false;
};
