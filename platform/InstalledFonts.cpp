/*
 * Lists the system's outline fonts through fontconfig, opens a face with FreeType when it is asked
 * for by name, and turns its glyph outlines into segments and paths. The public InstalledFonts
 * methods lock the catalogue's mutex and work on one Catalogue, which reads the font list once and
 * keeps opened fonts by name. A name is looked up in the list first and then tried as a family
 * through fontconfig's matching. Locks nest in one order, catalogue before FreeType library, while
 * an opened font guards glyph access with a mutex of its own.
 */
#include "platform/InstalledFonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <map>
#include <mutex>

std::ostream &operator<<(std::ostream &os, const GlyphSegment &s) {
    // The numeric value of Kind indexes both tables, so their order must follow the enum. A QuadTo
    // with points (1, 2) and (3, 4) prints as Q(1, 2)(3, 4).
    static const char *const names[] = {"M", "L", "Q", "C", "Z"};
    static const int counts[] = {1, 1, 2, 3, 0};
    int kind = static_cast<int>(s.kind);
    os << names[kind];
    for (int i = 0; i < counts[kind]; i++)
        os << s.points[i];
    return os;
}

BezierPath InstalledFont::pathWithSegments(const std::vector<GlyphSegment> &segments) {
    BezierPath path;
    path.setWindingRule(WindingRule::NonZero);
    // The pen position, tracked because the first cubic control point of a raised quadratic curve
    // depends on where that curve starts.
    Point current;
    for (const auto &s : segments) {
        switch (s.kind) {
        case GlyphSegment::Kind::MoveTo:
            path.moveToPoint(s.points[0]);
            current = s.points[0];
            break;
        case GlyphSegment::Kind::LineTo:
            path.lineToPoint(s.points[0]);
            current = s.points[0];
            break;
        case GlyphSegment::Kind::QuadTo: {
            const Point q = s.points[0], end = s.points[1];
            // Each cubic control point lies two thirds of the way from its end of the curve to the
            // quadratic control point. From (0, 0) with control (3, 3) to (6, 0) they are (2, 2)
            // and (4, 2).
            const float k = 2.0f / 3.0f;
            path.curveToPoint(end, {current.x + (q.x - current.x) * k, current.y + (q.y - current.y) * k},
                              {end.x + (q.x - end.x) * k, end.y + (q.y - end.y) * k});
            current = end;
            break;
        }
        case GlyphSegment::Kind::CubicTo:
            // The path takes the end point first and then the controls, whereas the segment stores
            // the end last.
            path.curveToPoint(s.points[2], s.points[0], s.points[1]);
            current = s.points[2];
            break;
        case GlyphSegment::Kind::Close:
            path.closePath();
            break;
        }
    }
    return path;
}

namespace {

// FreeType's library; faces are made and freed under its lock, as FreeType asks of a shared library.
struct FreeTypeLibrary {
    FT_Library library = nullptr;
    std::mutex mutex;

    FreeTypeLibrary() {
        // FreeType answers 0 on success. After a failure the null library makes Catalogue::open
        // return no font instead of calling FreeType.
        if (FT_Init_FreeType(&library))
            library = nullptr;
    }
    ~FreeTypeLibrary() {
        if (library)
            FT_Done_FreeType(library);
    }
    FreeTypeLibrary(const FreeTypeLibrary &) = delete;
    FreeTypeLibrary &operator=(const FreeTypeLibrary &) = delete;
};

// Owns one open face and frees it in the destructor. Reads that change state inside the face go
// through _mutex, so one font can serve several threads.
class FreeTypeFont : public InstalledFont {
public:
    FreeTypeFont(std::string name, std::shared_ptr<FreeTypeLibrary> library, FT_Face face)
        : InstalledFont(std::move(name)), _library(std::move(library)), _face(face) {
        _unicode = FT_Select_Charmap(_face, FT_ENCODING_UNICODE) == 0;
        // Brings font units to 1024 per em: with 2048 units per em the scale is 0.5, and a
        // coordinate of 1000 becomes 500. The division relies on Catalogue::open turning away
        // faces with 0 units per em.
        _scale = 1024.0f / static_cast<float>(_face->units_per_EM);
    }
    ~FreeTypeFont() override {
        // The face must be freed before its library. This body runs first, and the reference in
        // _library is dropped only afterwards, with the other members.
        std::lock_guard lock(_library->mutex);
        FT_Done_Face(_face);
    }

    [[nodiscard]] int numberOfGlyphs() const override { return static_cast<int>(_face->num_glyphs); }
    [[nodiscard]] bool hasUnicodeMap() const override { return _unicode; }

    [[nodiscard]] std::optional<unsigned> glyphForCharacter(char32_t c) const override {
        if (!_unicode)
            return std::nullopt;
        std::lock_guard lock(_mutex);
        FT_UInt glyph = FT_Get_Char_Index(_face, c);
        // Index 0 is FreeType's answer for a character the map lacks, so it becomes no glyph.
        return glyph ? std::optional<unsigned>(glyph) : std::nullopt;
    }

    [[nodiscard]] std::vector<GlyphSegment> glyphSegments(unsigned glyph) const override {
        // Held until the outline has been decomposed, because the next FT_Load_Glyph on this face
        // would overwrite the glyph slot being read.
        std::lock_guard lock(_mutex);
        // FT_LOAD_NO_SCALE delivers coordinates in font units, so _scale is the only scaling
        // applied.
        if (glyph >= static_cast<unsigned>(_face->num_glyphs) ||
            FT_Load_Glyph(_face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) ||
            _face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
            return {};
        Decomposer d{_scale, {}, false};
        // The two zeros are the shift and delta FreeType would apply to coordinates; with them the
        // callbacks get the points unchanged.
        static const FT_Outline_Funcs funcs = {moveTo, lineTo, conicTo, cubicTo, 0, 0};
        if (FT_Outline_Decompose(&_face->glyph->outline, &funcs, &d))
            return {};
        // No move follows the last contour to end it, so it is closed here. A glyph without
        // contours, such as a space, has nothing open and yields no segments.
        d.closeContour();
        return std::move(d.segments);
    }

private:
    // FreeType leaves contours implicitly closed, ending each at its start; the close marks where one ends.
    struct Decomposer {
        float scale;
        std::vector<GlyphSegment> segments;
        bool open;

        [[nodiscard]] Point point(const FT_Vector *v) const {
            return {static_cast<float>(v->x) * scale, static_cast<float>(v->y) * scale};
        }
        void closeContour() {
            // Nothing is open at the first move, so no Close is written ahead of the first
            // contour.
            if (open)
                segments.push_back({GlyphSegment::Kind::Close, {}});
            open = false;
        }
    };
    static int moveTo(const FT_Vector *to, void *user) {
        auto *d = static_cast<Decomposer *>(user);
        d->closeContour();
        d->segments.push_back({GlyphSegment::Kind::MoveTo, {d->point(to)}});
        d->open = true;
        // Zero tells FreeType to go on; any other value would abort the decomposition and leave
        // the glyph without segments.
        return 0;
    }
    static int lineTo(const FT_Vector *to, void *user) {
        auto *d = static_cast<Decomposer *>(user);
        d->segments.push_back({GlyphSegment::Kind::LineTo, {d->point(to)}});
        return 0;
    }
    static int conicTo(const FT_Vector *control, const FT_Vector *to, void *user) {
        auto *d = static_cast<Decomposer *>(user);
        d->segments.push_back({GlyphSegment::Kind::QuadTo, {d->point(control), d->point(to)}});
        return 0;
    }
    static int cubicTo(const FT_Vector *control1, const FT_Vector *control2, const FT_Vector *to, void *user) {
        auto *d = static_cast<Decomposer *>(user);
        d->segments.push_back({GlyphSegment::Kind::CubicTo, {d->point(control1), d->point(control2), d->point(to)}});
        return 0;
    }

    // Shared with the catalogue, so a font that a caller still holds keeps FreeType alive after
    // the catalogue is gone.
    std::shared_ptr<FreeTypeLibrary> _library;
    FT_Face _face;
    bool _unicode = false;
    float _scale = 1;
    // Mutable because the const lookups must lock it.
    mutable std::mutex _mutex;
};

// Works byte by byte, so characters of several UTF-8 bytes are not folded as characters. The
// lambda takes unsigned char because tolower is undefined for negative values other than EOF.
std::string lowercase(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::optional<std::string> patternString(FcPattern *pattern, const char *object) {
    FcChar8 *value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value)
        return std::nullopt;
    // Copied because the string belongs to the pattern, which callers destroy while they still use
    // the result.
    return std::string(reinterpret_cast<const char *>(value));
}

// The name a face goes by: its full name, else family and style.
std::optional<std::string> faceName(FcPattern *pattern) {
    if (auto full = patternString(pattern, FC_FULLNAME); full && !full->empty())
        return full;
    auto family = patternString(pattern, FC_FAMILY);
    if (!family)
        return std::nullopt;
    auto style = patternString(pattern, FC_STYLE);
    return style && !style->empty() ? *family + " " + *style : *family;
}

// What is needed to open a face later without fontconfig: the name it is cached under, the file,
// and the index of the face within that file.
struct FaceLocation {
    std::string name;
    std::string file;
    int index = 0;
};

std::optional<FaceLocation> faceLocation(FcPattern *pattern) {
    auto name = faceName(pattern);
    auto file = patternString(pattern, FC_FILE);
    int index = 0;
    // The result is not checked: a pattern without an index leaves 0, the first face of the file.
    FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
    FcBool outline = FcFalse;
    // A face without a name, a file or a confirmed outline flag is dropped, which keeps
    // bitmap-only fonts out of both the list and the matches.
    if (!name || !file || FcPatternGetBool(pattern, FC_OUTLINE, 0, &outline) != FcResultMatch || !outline)
        return std::nullopt;
    return FaceLocation{*name, *file, index};
}

bool hasFamily(FcPattern *pattern, const std::string &family) {
    FcChar8 *value = nullptr;
    // A face may carry several family names, for instance one per language, so each is tried until
    // the index runs out.
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &value) == FcResultMatch; i++)
        if (lowercase(reinterpret_cast<const char *>(value)) == lowercase(family))
            return true;
    return false;
}

// fontconfig's best face for a pattern given as a name ("sans-serif") or a family. It always answers some face;
// with a family given, only a face of that family counts.
std::optional<FaceLocation> bestMatch(FcPattern *pattern, const std::string *family = nullptr) {
    // fontconfig expects both substitutions before FcFontMatch: the first applies the configured
    // aliases and rules, the second fills in defaults for what is still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    if (!match)
        return std::nullopt;
    std::optional<FaceLocation> location = !family || hasFamily(match, *family) ? faceLocation(match) : std::nullopt;
    FcPatternDestroy(match);
    return location;
}

} // namespace

// The state behind InstalledFonts. Its methods take no catalogue lock themselves: the caller must
// already hold mutex, which is not recursive.
struct InstalledFonts::Catalogue {
    std::mutex mutex;
    std::shared_ptr<FreeTypeLibrary> library = std::make_shared<FreeTypeLibrary>();
    std::optional<std::map<std::string, FaceLocation>> faces;       // by name, listed once
    std::map<std::pair<std::string, int>, std::string> listedNames; // by file and face index
    std::map<std::string, std::shared_ptr<const InstalledFont>> opened;

    const std::map<std::string, FaceLocation> &allFaces() {
        if (faces)
            return *faces;
        // Set before the listing starts, so even a listing that finds nothing counts as done and
        // is not repeated.
        faces.emplace();
        FcPattern *pattern = FcPatternCreate();
        FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
        FcObjectSet *objects = FcObjectSetBuild(FC_FULLNAME, FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX, FC_OUTLINE,
                                                static_cast<char *>(nullptr));
        FcFontSet *set = pattern && objects ? FcFontList(nullptr, pattern, objects) : nullptr;
        for (int i = 0; set && i < set->nfont; i++)
            if (auto location = faceLocation(set->fonts[i])) {
                // When two files share a name, faces keeps the first one, while listedNames
                // records both, since their files differ.
                faces->emplace(location->name, *location); // the first face of a name keeps it
                listedNames.emplace(std::pair(location->file, location->index), location->name);
            }
        if (set)
            FcFontSetDestroy(set);
        if (objects)
            FcObjectSetDestroy(objects);
        if (pattern)
            FcPatternDestroy(pattern);
        return *faces;
    }

    // A match names its face in the locale's language first; the list may name it otherwise.
    FaceLocation asListed(FaceLocation location) {
        allFaces();
        // File and index identify the face whatever language its name is in. Taking the listed
        // name gives the opened cache one key per face; a face that was not listed keeps the name
        // from the match.
        if (auto it = listedNames.find(std::pair(location.file, location.index)); it != listedNames.end())
            location.name = it->second;
        return location;
    }

    std::shared_ptr<const InstalledFont> open(const FaceLocation &location) {
        // Only successes are cached, so a face that failed to open is tried again on the next
        // request.
        if (auto it = opened.find(location.name); it != opened.end())
            return it->second;
        FT_Face face = nullptr;
        {
            // The lock ends with this block, as the rejection below takes the same non-recursive
            // mutex again.
            std::lock_guard lock(library->mutex);
            if (!library->library || FT_New_Face(library->library, location.file.c_str(), location.index, &face) != 0)
                return nullptr;
        }
        if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
            std::lock_guard lock(library->mutex);
            FT_Done_Face(face);
            return nullptr;
        }
        // From here the font owns the face and frees it; until now a rejected face had to be freed
        // by hand.
        auto font = std::make_shared<FreeTypeFont>(location.name, library, face);
        opened.emplace(location.name, font);
        return font;
    }
};

InstalledFonts::InstalledFonts() : _catalogue(std::make_unique<Catalogue>()) {}
// fontconfig keeps its configuration until told to let it go; the catalogue holds none of its objects by then.
InstalledFonts::~InstalledFonts() {
    _catalogue.reset();
    FcFini();
}

InstalledFonts &InstalledFonts::shared() {
    static InstalledFonts fonts;
    return fonts;
}

std::vector<std::string> InstalledFonts::fontNames() {
    std::lock_guard lock(_catalogue->mutex);
    std::vector<std::string> names;
    for (const auto &[name, location] : _catalogue->allFaces())
        names.push_back(name);
    // The map yields names in byte order, with Zed before alpha; this sort puts alpha first. Being
    // stable, it keeps byte order among names that differ only in case.
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string &a, const std::string &b) { return lowercase(a) < lowercase(b); });
    return names;
}

std::string InstalledFonts::userFontName() {
    std::lock_guard lock(_catalogue->mutex);
    FcPattern *pattern = FcNameParse(reinterpret_cast<const FcChar8 *>("sans-serif"));
    if (!pattern)
        return {};
    auto location = bestMatch(pattern);
    FcPatternDestroy(pattern);
    // The listed name is returned so that fontNamed can find the same face by it.
    return location ? _catalogue->asListed(*location).name : std::string();
}

std::shared_ptr<const InstalledFont> InstalledFonts::fontNamed(const std::string &name) {
    std::lock_guard lock(_catalogue->mutex);
    const auto &faces = _catalogue->allFaces();
    // The full name must match exactly, case included; the family comparison further down ignores
    // case.
    if (auto it = faces.find(name); it != faces.end())
        return _catalogue->open(it->second);
    // An empty name gets no pattern and so ends as not installed, without asking fontconfig for a
    // match.
    FcPattern *pattern = name.empty() ? nullptr : FcPatternCreate();
    if (!pattern)
        return nullptr;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.c_str()));
    auto location = bestMatch(pattern, &name);
    FcPatternDestroy(pattern);
    return location ? _catalogue->open(_catalogue->asListed(*location)) : nullptr;
}
