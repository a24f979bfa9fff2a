// Static text drawn with its fonts' glyph outlines: one shape per run, in glyph units, placed by the text's
// matrix scaled down to the run's height.
#include "fla/FLA.h"

#include "model/ImportAssets.h"
#include "model/SWFMovie.h"
#include "model/TagCode.h"
#include "model/shapes/FillStyle.h"
#include "model/shapes/ShapeRecord.h"
#include "model/shapes/ZezazShape.h"
#include "model/text/DefineFont.h"
#include "model/text/DefineText.h"
#include "model/text/MissingFontSink.h"
#include "model/timeline/PlaceObject.h"

#include <cmath>

namespace {

constexpr float kEmSquare = 1024;
constexpr float kInverseEmSquare = 0.0009765625f;
// The third font kind draws its outlines 20 times finer.
constexpr float kFineFontScale = 20;
constexpr int kSolidFill = 0x00;

struct Point64 {
    int64_t x = 0;
    int64_t y = 0;
};

// Wide enough that no product of two pen differences overflows.
__int128 cross(int64_t ax, int64_t ay, int64_t bx, int64_t by) {
    return static_cast<__int128>(ax) * by - static_cast<__int128>(ay) * bx;
}

// Whether a glyph's fills belong on the other side of its edges: its last contour, as the one it is sure to
// end with, decides for all of them (the inner contour of an o turns against the outer one).
bool fillsOnOtherSide(const ShapeRecordList &records) {
    std::vector<Point64> points(records.size());
    std::optional<size_t> lastStart;
    Point64 pen;
    for (size_t r = 0; r < records.size(); r++) {
        if (const auto *change = dynamic_cast<const StyleChangeRecord *>(records[r].get())) {
            if (change->stateMoveTo()) {
                pen = {change->moveDeltaX(), change->moveDeltaY()};
                lastStart = r;
            }
        } else if (const auto *straight = dynamic_cast<const StraightEdgeRecord *>(records[r].get())) {
            pen.x += straight->deltaX();
            pen.y += straight->deltaY();
        } else if (const auto *curved = dynamic_cast<const CurvedEdgeRecord *>(records[r].get())) {
            pen.x += static_cast<int64_t>(curved->controlDeltaX()) + curved->anchorDeltaX();
            pen.y += static_cast<int64_t>(curved->controlDeltaY()) + curved->anchorDeltaY();
        }
        points[r] = pen;
    }
    if (!lastStart)
        return false;
    const size_t a = *lastStart, b = records.size() - 1;
    int turns = 0;
    for (size_t r = a + 1; r <= b; r++) {
        const Point64 &p = points[r], &before = points[r - 1];
        const __int128 c =
            r < b ? cross(p.x - before.x, p.y - before.y, points[r + 1].x - p.x, points[r + 1].y - p.y)
                  : cross(points[a].x - before.x, p.y - before.y, points[a + 1].x - points[a].x, points[a + 1].y - p.y);
        turns += c < 0 ? 1 : -1;
    }
    return turns < 0;
}

// A glyph's move-to coordinate at the pen: the pen in glyph units, rounded, plus the glyph's own coordinate,
// saturated to the record's field.
int placedCoordinate(int64_t pen, float scale, int coordinate) {
    const float penInGlyphUnits = std::roundf(static_cast<float>(pen) * scale);
    const double sum = std::trunc(static_cast<double>(penInGlyphUnits) + coordinate);
    if (std::isnan(sum))
        return 0;
    return static_cast<int>(std::clamp(sum, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

// The run's shape has one fill, the run's colour: a glyph's selection of any other fill selects none.
int runFill(int index) {
    return index == 1 ? 1 : 0;
}

// Adds one glyph's outline at the pen. A style change that is the glyph's last record is not copied, nor one
// without a move-to; a move-to that would follow another with no edge between them takes its place, since the
// chunk writer passes over the second of two style changes in a row.
void addGlyph(const ShapeRecordList &glyph, Point64 pen, float scale, ShapeRecordList &records, bool &coloured) {
    const bool otherSide = fillsOnOtherSide(glyph);
    for (size_t r = 0; r < glyph.size(); r++) {
        const ShapeRecord *record = glyph[r].get();
        if (const auto *straight = dynamic_cast<const StraightEdgeRecord *>(record)) {
            records.push_back(
                std::make_shared<StraightEdgeRecord>(straight->numBits(), straight->deltaX(), straight->deltaY()));
            continue;
        }
        if (const auto *curved = dynamic_cast<const CurvedEdgeRecord *>(record)) {
            records.push_back(std::make_shared<CurvedEdgeRecord>(curved->numBits(), curved->controlDeltaX(),
                                                                 curved->controlDeltaY(), curved->anchorDeltaX(),
                                                                 curved->anchorDeltaY()));
            continue;
        }
        const auto *change = dynamic_cast<const StyleChangeRecord *>(record);
        if (!change || r + 1 == glyph.size())
            continue;
        coloured = true;
        if (!change->stateMoveTo())
            continue;
        std::shared_ptr<StyleChangeRecord> n;
        if (!records.empty())
            n = std::dynamic_pointer_cast<StyleChangeRecord>(records.back());
        if (!n) {
            n = std::make_shared<StyleChangeRecord>();
            records.push_back(n);
        }
        n->setStateMoveTo(true);
        n->setMoveDeltaX(placedCoordinate(pen.x, scale, change->moveDeltaX()));
        n->setMoveDeltaY(placedCoordinate(pen.y, scale, change->moveDeltaY()));
        if (change->stateFillStyle1()) {
            n->setStateFillStyle0(true);
            n->setStateFillStyle1(true);
            n->setFillStyle1(runFill(change->fillStyle1()));
        }
        if (change->stateFillStyle0()) {
            n->setStateFillStyle0(true);
            n->setStateFillStyle1(true);
            if (otherSide)
                n->setFillStyle1(runFill(change->fillStyle0()));
            else
                n->setFillStyle0(runFill(change->fillStyle0()));
        }
    }
}

} // namespace

void FLA::appendTextShapes(const DefineText &text, const PlaceObject &place, Bytes &data) {
    int fontID = 0;
    int height = 0;
    Color color{0, 0, 0, 1};
    Point64 pen;
    bool written = false;
    const auto &runs = text.textRecords();
    for (size_t i = 0; i < runs.size(); i++) {
        const TextRecord &run = runs[i];
        if (run.styleFlagsHasFont()) {
            fontID = run.fontID();
            height = run.textHeight();
        }
        if (run.styleFlagsHasColor() && run.textColor())
            color = *run.textColor();
        if (run.styleFlagsHasXOffset())
            pen.x = run.xOffset();
        if (run.styleFlagsHasYOffset())
            pen.y = run.yOffset();

        SWFTag *symbol = _movie ? _movie->definitionWithID(fontID) : nullptr;
        std::shared_ptr<DefineFont> substitute;
        if (dynamic_cast<ImportAssets *>(symbol)) {
            substitute = MissingFontSink::substituteFont(*_movie, fontID);
            symbol = substitute.get();
        }
        const auto *font = dynamic_cast<const DefineFont *>(symbol);
        if (!font)
            continue;
        float s = kEmSquare / static_cast<float>(height);
        float v = static_cast<float>(height) * kInverseEmSquare;
        if (font->type() == TagCode::DefineFont3) {
            s *= kFineFontScale;
            v /= kFineFontScale;
        }

        // A run of height 0 has no scale to draw at; its advances still move the pen.
        ShapeRecordList records;
        bool coloured = false;
        const auto &glyphs = font->glyphShapeTable();
        for (const GlyphEntry &entry : run.glyphEntries()) {
            if (height > 0 && entry.glyphIndex() < glyphs.size() && glyphs[entry.glyphIndex()])
                addGlyph(glyphs[entry.glyphIndex()]->shapeRecords(), pen, s, records, coloured);
            pen.x += entry.glyphAdvance();
        }
        if (records.empty())
            continue;

        ZezazShape shape(true, true);
        shape.setShapeRecords(records);
        if (coloured)
            shape.addFillStyle(std::make_shared<FillStyle>(kSolidFill, color));
        AffineTransform matrix = text.transform();
        matrix.scaleBy(v);
        matrix.appendTransform(place.transform().value_or(AffineTransform()));
        PlaceObject runPlace(TagCode::PlaceObject2, _version);
        runPlace.setCharacterID(place.characterId());
        runPlace.setTransform(matrix);

        if (i > 0)
            MASKCOUNT++;
        appendCPicHeader(PictureClass::Shape, data);
        appendShape(&shape, &runPlace, true, data);
        written = true;
    }
    if (written && place.colorTransform() && !place.colorTransform()->isIdentity())
        _warnings.addWarning("Colour transforms of static texts drawn as shapes were left out.");
}
