// The text drawing of the stage: static texts and edit fields from their fonts' glyph outlines.
#include "app/stage/StageRenderer.h"

#include "model/ImportAssets.h"
#include "model/SWFMovie.h"
#include "model/shapes/ZezazShape.h"
#include "model/text/DefineEditText.h"
#include "model/text/DefineFont.h"
#include "model/text/DefineText.h"
#include "model/text/MissingFontSink.h"
#include "model/timeline/PlaceObject.h"
#include "platform/StringEncoding.h"

#include <cmath>

namespace {

// The first path of a glyph shape, or none.
const BezierPath *glyphPath(const DefineFont &font, size_t index) {
    // Table size, empty slots, absent path lists and empty ones are checked in turn, so callers
    // can pass an index straight from the file and get null instead of reading out of range.
    const auto &table = font.glyphShapeTable();
    if (index >= table.size() || !table[index])
        return nullptr;
    const auto &paths = table[index]->paths();
    if (!paths || paths->empty())
        return nullptr;
    return &paths->front().path();
}

BezierPath placed(const BezierPath &glyph, const AffineTransform &t, const AffineTransform &level) {
    // The glyph is copied because the outline belongs to the font and is shared by its uses. The
    // order matters: t places the glyph within the text, then level takes the result to the stage.
    BezierPath path = glyph;
    path.transformUsingAffineTransform(t);
    path.transformUsingAffineTransform(level);
    return path;
}

// UTF-8 to UTF-16 code units; what does not decode was already replaced by the decoder.
std::u16string utf16(const std::string &s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        uint32_t cp;
        int n;
        if (c < 0x80) {
            cp = c;
            n = 1;
        } else if ((c >> 5) == 6) {
            cp = c & 0x1f;
            n = 2;
        } else if ((c >> 4) == 14) {
            cp = c & 0x0f;
            n = 3;
        } else {
            cp = c & 0x07;
            n = 4;
        }
        // The bound on s.size() stops a sequence cut off at the end from reading past the string;
        // i may then step beyond the size, which ends the loop.
        for (int k = 1; k < n && i + k < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
        i += n;
        if (cp >= 0x10000) {
            // Values above the 16-bit range become a surrogate pair: 0x1F600 less 0x10000 is
            // 0xF600, giving 0xD83D and 0xDE00.
            cp -= 0x10000;
            out.push_back(char16_t(0xd800 + (cp >> 10)));
            out.push_back(char16_t(0xdc00 + (cp & 0x3ff)));
        } else {
            out.push_back(char16_t(cp));
        }
    }
    return out;
}

} // namespace

std::shared_ptr<DefineFont> StageRenderer::fontWithID(int id) const {
    SWFTag *d = symbol(id);
    // An imported id holds an ImportAssets tag rather than a font, so it has to be caught before
    // the cast below, which would yield null for it.
    if (dynamic_cast<ImportAssets *>(d))
        return _movie ? MissingFontSink::substituteFont(*_movie, id) : nullptr;
    auto *font = dynamic_cast<DefineFont *>(d);
    // The library owns the font for as long as the movie lives; share it without ownership.
    return font ? std::shared_ptr<DefineFont>(std::shared_ptr<DefineFont>(), font) : nullptr;
}

void StageRenderer::forEachGlyph(const DefineText &text, const PlaceObject &place,
                                 const std::function<void(BezierPath &&, const Color &)> &glyph) {
    AffineTransform level = concatLevelTransform(place.transform());
    StageColorTransform c = concatLevelColorTransform(place.colorTransform());
    // Font, height, colour and pen live outside the loop because a record carries only what
    // changes; the rest continues from the record before it.
    int fontID = 0;
    int height = 0;
    Color color{0, 0, 0, 1};
    float penX = 0, penY = 0;
    for (const auto &record : text.textRecords()) {
        if (record.styleFlagsHasFont()) {
            fontID = record.fontID();
            height = record.textHeight();
        }
        if (record.styleFlagsHasColor())
            color = record.textColor().value_or(Color{0, 0, 0, 1});
        // An offset sets the pen instead of adding to it, in twentieths of a pixel. A record
        // without one goes on where the last advance left the pen.
        if (record.styleFlagsHasXOffset())
            penX = record.xOffset() / 20.f;
        if (record.styleFlagsHasYOffset())
            penY = record.yOffset() / 20.f;
        auto font = fontWithID(fontID);
        if (!font)
            continue;
        // This branch also keeps a zero height away from the division for k below.
        if (height == 0) {
            // Nothing to draw at no size, but the pen still moves.
            for (const auto &entry : record.glyphEntries())
                penX += entry.glyphAdvance() / 20.f;
            continue;
        }
        Color fill = c.transformColor(color);
        // s scales outlines to the text height, and k turns an advance in twentieths of a pixel
        // into outline units, so s * k stays 1/20. With height 240, s is 0.234375 and k about
        // 0.2133: an advance of 120 moves 25.6 units, which is 6 pixels.
        float s = height * 0.0009765625f;
        float k = 51.2f / height;
        // Outlines of type 75 are 20 times finer. Both factors change together, so the glyphs
        // shrink while the advances keep their width in pixels.
        if (font->type() == 75) {
            s /= 20;
            k *= 20;
        }
        // Later translations act inside the scale, so the pen is applied in pixels first and the
        // advances in the loop must be multiplied by k.
        AffineTransform t = text.transform();
        t.translateBy(penX, penY);
        t.scaleBy(s);
        for (const auto &entry : record.glyphEntries()) {
            // penX follows in pixels what t does in outline units; t ends with this record, while
            // penX carries over to the next.
            penX += entry.glyphAdvance() / 20.f;
            if (const BezierPath *path = glyphPath(*font, entry.glyphIndex()))
                glyph(placed(*path, t, level), fill);
            t.translateBy(entry.glyphAdvance() * k, 0);
        }
    }
}

void StageRenderer::drawText(Canvas &canvas, const DefineText &text, PlaceObject &place) {
    bool mask = isMask(place);
    forEachGlyph(text, place, [&](BezierPath &&path, const Color &color) {
        if (mask) {
            // The mask is collected glyph by glyph, joining any path already there. Text that
            // yields no glyphs leaves the clip depth and path untouched.
            _clipDepth = place.clipDepth();
            if (_clipPath)
                _clipPath->appendBezierPath(path);
            else
                _clipPath = path;
            // A selected mask is also painted so that it can be seen. The return leaves only this
            // callback, so the bounds below are still stored.
            if (!place.selected())
                return;
        }
        canvas.fill(path, color);
    });
    // The box comes from the text's declared bounds, not from its glyphs, and is the upright
    // rectangle around them once transformed, so a rotated text gets a larger one.
    BezierPath box = BezierPath::bezierPathWithRect(text.bounds());
    box.transformUsingAffineTransform(concatLevelTransform(place.transform()));
    Rect bounds = box.bounds();
    if (_displayBoundingBox() && place.selected())
        drawBoundingBox(canvas, bounds);
    place.setBounds(bounds);
}

BezierPath StageRenderer::bezierPathFromDefineText(const DefineText &text, const PlaceObject &place) {
    BezierPath result;
    // The record colours are dropped, since only the joined outline is wanted.
    forEachGlyph(text, place, [&](BezierPath &&path, const Color &) { result.appendBezierPath(path); });
    return result;
}

void StageRenderer::drawEditText(Canvas &canvas, const DefineEditText &field, PlaceObject &place) {
    AffineTransform level = concatLevelTransform(place.transform());
    float h = field.fontHeight() / 20.f;
    float lm = field.leftMargin() / 20.f, rm = field.rightMargin() / 20.f;
    float ind = field.indent() / 20.f, ld = field.leading() / 20.f;
    BezierPath rectPath = BezierPath::bezierPathWithRect(field.bounds());
    rectPath.transformUsingAffineTransform(level);
    Rect r = rectPath.bounds();
    if (isMask(place)) {
        // A field masks with its whole box rather than its glyphs, replacing any earlier clip
        // path.
        _clipDepth = place.clipDepth();
        _clipPath = rectPath;
        if (!place.selected())
            return;
    }
    if (field.border()) {
        // The half-pixel shift puts the edges on pixel centres: an origin of 10.3 and a width of
        // 50.2 give a line from 9.5 to 60.5.
        BezierPath border =
            BezierPath::bezierPathWithRect(Rect(std::round(r.origin.x) - 0.5f, std::round(r.origin.y) - 0.5f,
                                                std::round(r.size.width) + 1, std::round(r.size.height) + 1));
        canvas.fill(border, Color{1, 1, 1, 1});
        canvas.stroke(border, Color{0, 0, 0, 1}, 0);
    }
    // Without a font only the border and bounds are handled. The height test also protects the
    // division by h below.
    auto font = field.hasText() && field.useOutlines() && field.initialText() && field.fontHeight() != 0
                    ? fontWithID(field.fontID())
                    : nullptr;
    if (font && font->codeTable() && font->fontAdvanceTable()) {
        Color color = concatLevelColorTransform(place.colorTransform()).transformColor(field.textColor());
        const Bytes &bytes = *field.initialText();
        // A language code takes precedence over the Shift-JIS flag.
        StringEncoding encoding = font->languageCode() != 0   ? StringEncoding::UTF8
                                  : font->fontFlagsShiftJIS() ? StringEncoding::ShiftJIS
                                                              : StringEncoding::ASCII;
        // Bytes that fail to decode in the chosen encoding are read as lossy UTF-8, so the text is
        // still shown.
        std::string decoded = decodeString(bytes, encoding).value_or(decodeUTF8Lossy(bytes));
        if (field.html())
            decoded = DefineEditText::parseHTML(decoded);
        std::u16string units = utf16(decoded);
        const auto &codes = *font->codeTable();
        const auto &advances = *font->fontAdvanceTable();
        // Capping at the shorter table keeps a found index valid for both codes and shapes;
        // advances are checked separately in the loop.
        size_t searchable = std::min(codes.size(), font->glyphShapeTable().size());
        float s = field.fontHeight() * 0.0009765625f;
        // Here k converts whole pixels, unlike in forEachGlyph, so s * k is 1: a font height of
        // 240 gives h = 12, s = 0.234375 and k about 4.267.
        float k = 51.2f / h;
        if (font->type() == 75) {
            s /= 20;
            k *= 20;
        }
        float gap = ld + font->fontLeading() / 20.f;
        float limit = field.bounds().size.width - rm;
        AffineTransform t;
        t.translateBy(lm + ind, h);
        t.scaleBy(s);
        // Back to x = 0 of the field exactly: a step of -tX through the scale leaves a rounding rest that would
        // make a leading space take width.
        auto lineBreak = [&] {
            // The step down is given in pixels and converted by k, because t is already scaled.
            t.translateBy(0, (h + gap) * k);
            AffineTransformStruct m = t.transformStruct();
            m.tX = 0;
            t.setTransformStruct(m);
        };
        for (char16_t unit : units) {
            std::optional<size_t> index;
            // The search runs from the end, so the last of several equal codes wins.
            for (size_t j = searchable; j-- > 0;)
                if (static_cast<uint16_t>(codes[j]) == unit) {
                    index = j;
                    break;
                }
            // The break comes before the glyph test, so it works even when the font has no entry
            // for the code.
            if (unit == 10 || unit == 13)
                lineBreak();
            if (!index || *index >= advances.size())
                continue;
            // The advance is in outline units; s * a is its width in pixels, comparable with tX
            // and limit.
            float a = advances[*index] / 20.f;
            if (t.transformStruct().tX + s * a > limit && field.wordWrap() && field.multiline())
                lineBreak();
            const BezierPath *path = glyphPath(*font, *index);
            // When the field does not wrap, glyphs past the right margin are left out while the
            // pen moves on.
            if (path && t.transformStruct().tX + s * a < limit)
                canvas.fill(placed(*path, t, level), color);
            // A space takes no room at exactly x = 0, so spaces at the start of a broken line
            // vanish, while those after a nonzero margin or indent on the first line count.
            if (!(unit == 32 && t.transformStruct().tX == 0))
                t.translateBy(a, 0);
        }
    }
    if (_displayBoundingBox() && place.selected())
        drawBoundingBox(canvas, r);
    place.setBounds(r);
}
