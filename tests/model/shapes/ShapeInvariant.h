#pragma once

#include "model/shapes/ZezazShape.h"

#include <string>

namespace shapetest {

// Checks a built shape against its merged records: every edge lands once in the paths of each style that
// draws it, up to direction, and, for each fill style whose edges close, every subpath of its paths is closed.
// Answers an empty text when both hold, else what broke.
std::string checkBuiltShape(const ZezazShape &shape, bool requireClosedContours = true);

} // namespace shapetest
