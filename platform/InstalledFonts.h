#pragma once

#include "platform/BezierPath.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One piece of a glyph outline as the font stores it: TrueType fonts draw quadratic curves, others cubic ones.
struct GlyphSegment {
    enum class Kind { MoveTo, LineTo, QuadTo, CubicTo, Close };
    Kind kind;
    Point points[3]; // MoveTo, LineTo: the end; QuadTo: control, end; CubicTo: control 1, control 2, end

    friend bool operator==(const GlyphSegment &, const GlyphSegment &) = default;
};

std::ostream &operator<<(std::ostream &os, const GlyphSegment &s);

// A font installed on the system, opened for its glyph outlines. Outlines are unhinted, at 1024 units per em, on
// the font's own axis with y up.
class InstalledFont {
public:
    virtual ~InstalledFont() = default;
    InstalledFont(const InstalledFont &) = delete;
    InstalledFont &operator=(const InstalledFont &) = delete;

    [[nodiscard]] const std::string &name() const { return _name; }
    [[nodiscard]] virtual int numberOfGlyphs() const = 0;
    [[nodiscard]] virtual bool hasUnicodeMap() const = 0;
    // Through the font's Unicode map; none without a map or when the map has no glyph for c.
    [[nodiscard]] virtual std::optional<unsigned> glyphForCharacter(char32_t c) const = 0;
    // Each contour from a move to a close; empty for a glyph out of range or without an outline.
    [[nodiscard]] virtual std::vector<GlyphSegment> glyphSegments(unsigned glyph) const = 0;
    // The same outline as a path, quadratic curves raised exactly to cubic ones, filled by the non-zero rule.
    [[nodiscard]] BezierPath outline(unsigned glyph) const { return pathWithSegments(glyphSegments(glyph)); }
    [[nodiscard]] static BezierPath pathWithSegments(const std::vector<GlyphSegment> &segments);

protected:
    explicit InstalledFont(std::string name) : _name(std::move(name)) {}

private:
    std::string _name;
};

// The system's installed outline fonts, through fontconfig and FreeType.
class InstalledFonts {
public:
    static InstalledFonts &shared();
    ~InstalledFonts();
    InstalledFonts(const InstalledFonts &) = delete;
    InstalledFonts &operator=(const InstalledFonts &) = delete;

    // Installed font names (each face's full name), sorted case-insensitively, each once.
    [[nodiscard]] std::vector<std::string> fontNames();
    // The name of the font fontconfig chooses for "sans-serif"; empty when it finds none.
    [[nodiscard]] std::string userFontName();
    // By full name, else by family (fontconfig's best face of it); none when not installed. Opened once.
    [[nodiscard]] std::shared_ptr<const InstalledFont> fontNamed(const std::string &name);

private:
    InstalledFonts();
    struct Catalogue;
    std::unique_ptr<Catalogue> _catalogue;
};
