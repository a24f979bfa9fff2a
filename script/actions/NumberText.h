#pragma once

#include <string>

// The shortest text that reads back as the same value in the value's own precision, written as
// ECMAScript's number-to-string writes it: integers without a point, exponents only below 1e-6 or from 1e21.
std::string numberText(double value);
std::string numberText(float value);
