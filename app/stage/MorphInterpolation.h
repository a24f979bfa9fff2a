#pragma once

#include <memory>

class DefineMorphShape;
class ZezazShape;

// The shape a morph shows at a placement's ratio (0 to 65535): styles and edges interpolated between its start
// and end shapes, paths built. None when the paths cannot be built.
std::unique_ptr<ZezazShape> interpolateMorphShape(const DefineMorphShape &morph, int ratio);
