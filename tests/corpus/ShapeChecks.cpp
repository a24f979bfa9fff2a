// The shapes of each loaded movie, built as the load builds them.
#include "corpus/CorpusSweep.h"
#include "model/shapes/DefineMorphShape.h"
#include "model/shapes/DefineShape.h"
#include "model/shapes/ShapeInvariant.h"

#include <gtest/gtest.h>

namespace {

using shapetest::checkBuiltShape;

// Every edge of a shape lands in the paths of the styles that draw it, and closed fills close.
CORPUS_CHECK(ShapesKeepTheirEdges, "players/avm1/access_unnamed_shape/test.swf") {
    int shapes = 0;
    for (const auto &shape : movie.objectsOf<DefineShape>()) {
        ++shapes;
        if (!shape->shape()) {
            ADD_FAILURE() << "shape " << shape->ID() << " holds no shape";
            continue;
        }
        EXPECT_EQ(checkBuiltShape(*shape->shape()), "") << "shape " << shape->ID();
    }
    for (const auto &morph : movie.objectsOf<DefineMorphShape>()) {
        ++shapes;
        EXPECT_EQ(checkBuiltShape(morph->startShape()), "") << "morph start " << morph->ID();
        EXPECT_EQ(checkBuiltShape(morph->endShape()), "") << "morph end " << morph->ID();
        EXPECT_EQ(morph->startShape().fillStyles()->size(), morph->endShape().fillStyles()->size())
            << "morph " << morph->ID();
    }
    return shapes;
}

} // namespace
