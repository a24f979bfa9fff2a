#pragma once

#include <memory>
#include <string>

class DefineFont;
class InstalledFont;

// A code-48 font built from an installed font's outlines, standing in for a font a movie imports: glyph i shows
// character i through the font's Unicode map (a font without one: the glyph order from its blank glyph on), at
// 1024 units per em with y down. No advances and no kerning: whoever sets text with it takes advances elsewhere.
// A name that names no installed font gives a font with no glyphs.
[[nodiscard]] std::shared_ptr<DefineFont> defineFontWithID(int ID, const std::string &fontName);
// The same from a font at hand; none gives the font with no glyphs.
[[nodiscard]] std::shared_ptr<DefineFont> defineFontWithID(int ID, const std::string &fontName,
                                                           const InstalledFont *font);
