/*
 * Draws a movie's display lists, and those of sprites opened on the stage, by resolving each
 * placement's character and recursing into nested sprites. The walk shares three pieces of state:
 * _placeObjects, the chain of enclosing placements that supplies transforms and colours; _walking,
 * the timelines being visited; and _clipDepth with _clipPath, the open mask. Paths are mapped to
 * movie coordinates through that chain, while the canvas itself carries the view's _scale. Drawing
 * writes bounds back into the placements, and entryAtPoint tests those, so hit testing follows the
 * last drawing.
 */
#include "app/stage/StageRenderer.h"

#include "app/stage/GradientImage.h"
#include "app/stage/MorphInterpolation.h"
#include "model/ImportAssets.h"
#include "model/SWFMovie.h"
#include "model/bitmaps/SWFImage.h"
#include "model/shapes/DefineMorphShape.h"
#include "model/shapes/DefineShape.h"
#include "model/shapes/FillStyle.h"
#include "model/shapes/LineStyle.h"
#include "model/shapes/ZezazShape.h"
#include "model/text/DefineEditText.h"
#include "model/text/DefineFont.h"
#include "model/text/DefineText.h"
#include "model/text/MissingFontSink.h"
#include "model/timeline/PlaceObject.h"
#include "model/timeline/ZezazFrame.h"
#include "model/video/DefineVideoStream.h"

#include <algorithm>
#include <cmath>

namespace {

// Grows drawn bounds: an empty start takes the rectangle, an empty rectangle adds nothing.
void grow(Rect &bounds, const Rect &r) {
    if (bounds.isEmpty())
        bounds = r;
    else
        bounds = bounds.unionWith(r);
}

BezierPath transformed(BezierPath path, const AffineTransform &t) {
    path.transformUsingAffineTransform(t);
    return path;
}

// A turned rectangle comes back as the upright box around its corners: a unit square turned by 45
// degrees gives sides of about 1.41.
Rect transformedRect(const Rect &r, const AffineTransform &t) {
    return transformed(BezierPath::bezierPathWithRect(r), t).bounds();
}

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
float roundAway(float v) {
    return std::round(v);
}

// A null entry, an entry without an object and an object of another type all give null, so callers
// need one test.
std::shared_ptr<PlaceObject> placementOf(const std::shared_ptr<ZezazFrame> &entry) {
    return entry ? std::dynamic_pointer_cast<PlaceObject>(entry->object()) : nullptr;
}

} // namespace

StageRenderer::StageRenderer() {
    // drawRect places the movie's background at this same margin, so the two must agree.
    _scale.translateBy(kMargin, kMargin);
    // One list must exist from the start, since entryAtPoint takes the last one without checking.
    _timelines.emplace_back();
}

void StageRenderer::setMovie(SWFMovie *movie) {
    _movie = movie;
}

Size StageRenderer::frameSize(float margins) const {
    if (!_movie)
        return {margins, margins};
    // transformSize leaves out the translation, so the margin in _scale is not counted and the
    // caller adds its own: 550 x 400 at zoom 2 with margins 40 gives 1140 x 840.
    Size s = _scale.transformSize({float(_movie->width()), float(_movie->height())});
    return {std::abs(s.width) + margins, std::abs(s.height) + margins};
}

SWFTag *StageRenderer::symbol(int id) const {
    return _movie ? _movie->definitionWithID(id) : nullptr;
}

// Clip depth 0 stands for no mask.
bool StageRenderer::isMask(const PlaceObject &place) {
    return place.isKindOfType(26) && place.clipDepth() != 0;
}

void StageRenderer::resetMask() {
    _clipDepth = 0;
    _clipPath.reset();
}

void StageRenderer::removeLastPlaceObject() {
    if (!_placeObjects.empty())
        _placeObjects.pop_back();
}

void StageRenderer::drawRect(Canvas &canvas, const Rect &rect, const Color &windowBackground) {
    // Cleared before the movie test, so no old badges remain when the movie is gone.
    _badges.clear();
    if (!_movie)
        return;
    if (_drawBackground) {
        canvas.fill(BezierPath::bezierPathWithRect(rect), windowBackground);
        // The canvas does not carry _scale yet, so the movie's size is scaled here while the
        // margin stays as it is.
        Size s = _scale.transformSize({float(_movie->width()), float(_movie->height())});
        // Players show a movie without a background colour on white.
        canvas.fill(BezierPath::bezierPathWithRect({kMargin, kMargin, s.width, s.height}),
                    _movie->backgroundColor().value_or(Color{1, 1, 1, 1}));
    }
    canvas.save();
    canvas.concatenate(_scale);
    resetMask();
    // The movie counts as being walked, so entersNesting refuses a placement that leads back to
    // it.
    _walking = {_movie};
    for (size_t k = 0; k < _timelines.size(); ++k) {
        // The list at level k belongs to the sprite opened by level placement k - 1. Its placement
        // stays on the stack for the deeper levels too, so at k = 2 both enclosing placements take
        // part in the transforms.
        if (k > 0 && k - 1 < _levelPlaceObjects.size())
            _placeObjects.push_back(_levelPlaceObjects[k - 1].get());
        // Nested walks refill a timeline's own list, so the pass walks a copy.
        DisplayList list = _timelines[k];
        for (const auto &entry : list)
            if (auto place = placementOf(entry))
                drawObject(canvas, place, static_cast<int>(k));
    }
    _placeObjects.clear();
    _walking.clear();
    canvas.restore();
    // Told last, when the pass has refreshed bounds and badges and the canvas is back in its old
    // state.
    if (_placementInfoNeedsUpdate)
        _placementInfoNeedsUpdate();
}

void StageRenderer::drawObject(Canvas &canvas, const std::shared_ptr<PlaceObject> &place, int level) {
    PlaceObject &p = *place;
    // Character -1 marks a placement that names no character.
    if (p.characterId() == -1)
        return;
    canvas.save();
    // A mask covers the placements after it up to its clip depth, so the list has to run from low
    // depth to high. With clip depth 5, depths 2 to 5 are clipped and the first at 6 closes the
    // mask. A selected placement is drawn unclipped, so all of it can be seen.
    if (p.depth() > _clipDepth) {
        resetMask();
    } else if (_clipPath && !p.selected()) {
        canvas.clip(*_clipPath);
    }
    SWFTag *d = symbol(p.characterId());
    if (auto *timeline = dynamic_cast<SWFTimeline *>(d)) {
        drawTimeline(canvas, *timeline, place, level);
    } else if (auto *shape = dynamic_cast<DefineShape *>(d)) {
        if (shape->shape())
            drawShape(canvas, *shape->shape(), p, false);
    } else if (auto *morph = dynamic_cast<DefineMorphShape *>(d)) {
        drawDefineMorphShape(canvas, *morph, p, false);
    } else if (auto *text = dynamic_cast<DefineText *>(d)) {
        drawText(canvas, *text, p);
    } else if (auto *field = dynamic_cast<DefineEditText *>(d)) {
        drawEditText(canvas, *field, p);
    } else if (auto *video = dynamic_cast<DefineVideoStream *>(d)) {
        drawVideo(canvas, *video, p);
    } else if (auto *s = dynamic_cast<SWFSymbol *>(d); s && s->isImported()) {
        drawImportedSymbol(place);
    }
    canvas.restore();
}

// Without the search in _walking, a sprite that contains itself, directly or through others, would
// recurse without end. The size test bounds long chains of different sprites.
bool StageRenderer::entersNesting(const SWFTimeline &timeline) const {
    return _placeObjects.size() <= kMaxNesting &&
           std::find(_walking.begin(), _walking.end(), &timeline) == _walking.end();
}

// Draws a placement inside a sprite. It differs from drawObject in that nested timelines get level
// -1 and so no badge, shapes get no selection box, and a morph shows its start shape whatever its
// ratio. The caller handles save, restore and clipping.
void StageRenderer::drawChild(Canvas &canvas, const std::shared_ptr<PlaceObject> &child) {
    SWFTag *d = symbol(child->characterId());
    if (auto *timeline = dynamic_cast<SWFTimeline *>(d)) {
        drawTimeline(canvas, *timeline, child, -1);
    } else if (auto *shape = dynamic_cast<DefineShape *>(d)) {
        if (shape->shape())
            drawShape(canvas, *shape->shape(), *child, true);
    } else if (auto *morph = dynamic_cast<DefineMorphShape *>(d)) {
        drawShape(canvas, morph->startShape(), *child, true);
    } else if (auto *text = dynamic_cast<DefineText *>(d)) {
        drawText(canvas, *text, *child);
    } else if (auto *field = dynamic_cast<DefineEditText *>(d)) {
        drawEditText(canvas, *field, *child);
    } else if (auto *video = dynamic_cast<DefineVideoStream *>(d)) {
        drawVideo(canvas, *video, *child);
    } else if (auto *s = dynamic_cast<SWFSymbol *>(d); s && s->isImported()) {
        drawImportedSymbol(child);
    }
}

void StageRenderer::drawTimeline(Canvas &canvas, SWFTimeline &timeline, const std::shared_ptr<PlaceObject> &place,
                                 int level) {
    PlaceObject &p = *place;
    Rect bounds;
    bool firstFrame = _displayFirstFrame();
    if (firstFrame) {
        _placeObjects.push_back(&p);
        // True when the stack is a leading part of the opened levels, which means this sprite's
        // contents are drawn from their own entry in _timelines and must not be drawn here again.
        // With levels A, B the stacks A and A, B match, while A, C does not.
        bool enteredPath = _placeObjects.size() <= _levelPlaceObjects.size();
        for (size_t i = 0; enteredPath && i < _placeObjects.size(); ++i)
            enteredPath = _placeObjects[i] == _levelPlaceObjects[i].get();
        // As a mask, the sprite contributes the joined outlines of its first frame. Unselected, it
        // paints nothing and leaves early, which is why the stack is popped on this way out as
        // well. Selected, it goes on to be drawn like any other.
        if (isMask(p)) {
            _clipDepth = p.clipDepth();
            _clipPath = BezierPath();
            if (entersNesting(timeline)) {
                _walking.push_back(&timeline);
                DisplayList list = timeline.displayListAtIndex(0, false);
                for (auto it = list.rbegin(); it != list.rend(); ++it)
                    if (auto child = placementOf(*it); child && child->characterId() != -1)
                        appendDefinition(*child, *_clipPath);
                _walking.pop_back();
            }
            if (!p.selected()) {
                _placeObjects.pop_back();
                return;
            }
        }
        if (!enteredPath && entersNesting(timeline)) {
            _walking.push_back(&timeline);
            DisplayList list = timeline.displayListAtIndex(0, false);
            // A mask inside the sprite clips the sprite's own deeper children, as players show it; the mask
            // open around the sprite is already in the canvas's clip.
            int outerDepth = _clipDepth;
            std::optional<BezierPath> outerPath = std::move(_clipPath);
            // Moving out of an optional leaves it engaged, so this reset is what closes the mask
            // for the children.
            resetMask();
            for (const auto &entry : list) {
                auto child = placementOf(entry);
                if (!child || child->characterId() == -1)
                    continue;
                canvas.save();
                if (child->depth() > _clipDepth)
                    resetMask();
                else if (_clipPath && !child->selected())
                    canvas.clip(*_clipPath);
                drawChild(canvas, child);
                canvas.restore();
                // Read after drawChild, which is what stores the child's bounds.
                grow(bounds, child->bounds());
            }
            // The siblings that follow this sprite are still under the outer mask.
            _clipDepth = outerDepth;
            _clipPath = std::move(outerPath);
            _walking.pop_back();
        }
        _placeObjects.pop_back();
    }
    if (level != -1) {
        // The placement is off the stack again by now, so its own transform is counted once.
        AffineTransform t = concatLevelTransform(p.transform());
        // With nothing drawn, the sprite is recorded as a zero-size rectangle at its origin.
        if (bounds == Rect())
            bounds = Rect(t.transformStruct().tX, t.transformStruct().tY, 0, 0);
        addBadge(Badge::Kind::MovieClip, place, level + 1);
    }
    if (firstFrame && _displayBoundingBox() && p.selected())
        drawBoundingBox(canvas, bounds);
    p.setBounds(bounds);
    if (timeline.ID() != 0)
        timeline.setBounds(bounds);
}

void StageRenderer::addBadge(Badge::Kind kind, const std::shared_ptr<PlaceObject> &place, int level) {
    AffineTransform t = concatLevelTransform(place->transform());
    // Including _scale puts the badge in view coordinates, so it keeps its 9 by 9 size at any
    // zoom. An origin at (100, 50) gives a square from (95.5, 45.5) to (104.5, 54.5).
    t.appendTransform(_scale);
    float x = t.transformStruct().tX, y = t.transformStruct().tY;
    _badges.push_back({kind, Rect(x - 4.5f, y - 4.5f, 9, 9), place, level});
}

void StageRenderer::drawImportedSymbol(const std::shared_ptr<PlaceObject> &place) {
    AffineTransform t = concatLevelTransform(place->transform());
    // The symbol has no outline to measure. A zero-size rectangle cannot be hit by entryAtPoint,
    // so the badge is what marks the symbol on the stage.
    place->setBounds(Rect(t.transformStruct().tX, t.transformStruct().tY, 0, 0));
    addBadge(Badge::Kind::ImportedSymbol, place, 0);
}

void StageRenderer::drawVideo(Canvas &canvas, const DefineVideoStream &video, PlaceObject &place) {
    BezierPath r =
        transformed(BezierPath::bezierPathWithRect({0.5f, 0.5f, float(video.width()), float(video.height())}),
                    concatLevelTransform(place.transform()));
    Rect bounds = r.bounds();
    // A mask stores its outline for the placements after it and is painted just when selected.
    if (isMask(place)) {
        _clipDepth = place.clipDepth();
        _clipPath = r;
        if (!place.selected())
            return;
    }
    // A plain white rectangle stands in for the video's picture, and the colour transforms are not
    // applied to it.
    canvas.fill(r, Color{1, 1, 1, 1});
    if (_displayBoundingBox() && place.selected())
        drawBoundingBox(canvas, bounds);
    place.setBounds(bounds);
}

void StageRenderer::drawBoundingBox(Canvas &canvas, const Rect &r) {
    // Whole units plus a half run the hairline through the middle of a unit instead of along an
    // edge: origin 10.4 becomes 10.5 and width 20.6 becomes 21.
    Rect box(roundAway(r.origin.x) + 0.5f, roundAway(r.origin.y) + 0.5f, roundAway(r.size.width),
             roundAway(r.size.height));
    canvas.stroke(BezierPath::bezierPathWithRect(box), Color{0, 0.6f, 1, 1}, 0);
}

// Starts from the placement's own matrix and appends the enclosing ones from innermost to
// outermost. A child moved by 10 in a parent that scales by 2 and moves by 100 lands at 10 * 2 +
// 100 = 120. The placement passed in must not be on the stack itself, or it would count twice.
AffineTransform StageRenderer::concatLevelTransform(const std::optional<AffineTransform> &m) const {
    AffineTransform result = m.value_or(AffineTransform());
    for (auto it = _placeObjects.rbegin(); it != _placeObjects.rend(); ++it)
        if ((*it)->transform())
            result.appendTransform(*(*it)->transform());
    return result;
}

// Runs from the outermost placement inwards, the reverse of the matrix loop, because composedWith
// takes the inner transform as its argument.
StageColorTransform StageRenderer::concatLevelColorTransform(const std::optional<SWFColorTransform> &c) const {
    StageColorTransform result;
    for (const PlaceObject *place : _placeObjects)
        if (place->colorTransform())
            result = result.composedWith(StageColorTransform::fromColorTransform(*place->colorTransform()));
    if (c)
        result = result.composedWith(StageColorTransform::fromColorTransform(*c));
    return result;
}

void StageRenderer::appendShape(const ZezazShape &shape, BezierPath &path, const PlaceObject &place) const {
    if (!shape.paths())
        return;
    AffineTransform t = concatLevelTransform(place.transform());
    // Line segments are passed over, so strokes add nothing to a mask.
    for (const auto &segment : *shape.paths())
        if (dynamic_cast<const FillStyle *>(segment.style().get()))
            path.appendBezierPath(transformed(segment.path(), t));
}

// The field masks with its whole rectangle, not with the shapes of its letters.
void StageRenderer::appendTextfield(const DefineEditText &field, BezierPath &path, const PlaceObject &place) const {
    path.appendBezierPath(
        transformed(BezierPath::bezierPathWithRect(field.bounds()), concatLevelTransform(place.transform())));
}

void StageRenderer::appendVideo(const DefineVideoStream &video, BezierPath &path, const PlaceObject &place) const {
    // The same rectangle as drawVideo paints, so a video masks exactly the area it would cover.
    path.appendBezierPath(
        transformed(BezierPath::bezierPathWithRect({0.5f, 0.5f, float(video.width()), float(video.height())}),
                    concatLevelTransform(place.transform())));
}

// Adds the outlines of the sprite's first frame to the path. Placement and timeline are pushed
// together, the one for the children's transforms and the other against cycles, and both must come
// off before returning. Clip depths inside the sprite are not looked at: a mask in there adds its
// outline like any other child.
void StageRenderer::appendTimeline(SWFTimeline &timeline, BezierPath &path, PlaceObject &place) {
    if (!entersNesting(timeline))
        return;
    _placeObjects.push_back(&place);
    _walking.push_back(&timeline);
    DisplayList list = timeline.displayListAtIndex(0, false);
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (auto child = placementOf(*it); child && child->characterId() != -1)
            appendDefinition(*child, path);
    _walking.pop_back();
    _placeObjects.pop_back();
}

void StageRenderer::appendDefinition(PlaceObject &child, BezierPath &path) {
    SWFTag *d = symbol(child.characterId());
    if (auto *timeline = dynamic_cast<SWFTimeline *>(d)) {
        appendTimeline(*timeline, path, child);
    } else if (auto *shape = dynamic_cast<DefineShape *>(d)) {
        if (shape->shape())
            appendShape(*shape->shape(), path, child);
    } else if (auto *morph = dynamic_cast<DefineMorphShape *>(d)) {
        // A morph masks with its start shape, whatever the placement's ratio.
        appendShape(morph->startShape(), path, child);
    } else if (auto *text = dynamic_cast<DefineText *>(d)) {
        path.appendBezierPath(bezierPathFromDefineText(*text, child));
    } else if (auto *field = dynamic_cast<DefineEditText *>(d)) {
        appendTextfield(*field, path, child);
    } else if (auto *video = dynamic_cast<DefineVideoStream *>(d)) {
        appendVideo(*video, path, child);
    }
}

void StageRenderer::drawShape(Canvas &canvas, const ZezazShape &shape, PlaceObject &place, bool preview) {
    Rect bounds;
    // The mask outline is rebuilt from the filled segments in movie coordinates. An unselected
    // mask returns before painting, so its stored bounds are left as they were.
    if (isMask(place)) {
        _clipDepth = place.clipDepth();
        _clipPath = BezierPath();
        appendShape(shape, *_clipPath, place);
        if (!place.selected())
            return;
    }
    AffineTransform t = concatLevelTransform(place.transform());
    StageColorTransform c = concatLevelColorTransform(place.colorTransform());
    if (shape.paths()) {
        for (const auto &segment : *shape.paths()) {
            const ShapeStyle *style = segment.style().get();
            if (auto *line = dynamic_cast<const LineStyle *>(style)) {
                // The stroke runs under t so that its width scales with the placement. The restore
                // matters because the fill cases map their paths themselves and would otherwise be
                // transformed twice.
                canvas.save();
                canvas.concatenate(t);
                // Line widths are in twentieths of a unit: 50 strokes 2.5 wide, and 20 or less
                // strokes 1 wide.
                canvas.stroke(segment.path(), c.transformColor(line->color().value_or(Color{})),
                              line->width() <= 20 ? 1.f : line->width() / 20.f);
                canvas.restore();
                // Measured along the path itself, so half the line's width lies outside these
                // bounds.
                grow(bounds, transformed(segment.path(), t).bounds());
            } else if (auto *fill = dynamic_cast<const FillStyle *>(style)) {
                switch (fill->type()) {
                case 0x00: {
                    BezierPath path = transformed(segment.path(), t);
                    canvas.fill(path, c.transformColor(fill->color().value_or(Color{})));
                    grow(bounds, path.bounds());
                    break;
                }
                // drawGradient treats 0x10 as linear and makes a radial picture for the other two.
                case 0x10:
                case 0x12:
                case 0x13:
                    drawGradient(canvas, segment.path(), *fill, t, c, bounds);
                    break;
                case 0x40:
                case 0x41:
                case 0x42:
                case 0x43:
                    drawBitmap(canvas, segment.path(), *fill, t, c, bounds);
                    break;
                default:
                    break;
                }
            }
        }
    }
    if (_displayBoundingBox() && place.selected() && !preview)
        drawBoundingBox(canvas, bounds);
    place.setBounds(bounds);
}

void StageRenderer::drawGradient(Canvas &canvas, const BezierPath &segmentPath, const FillStyle &fill,
                                 const AffineTransform &t, const StageColorTransform &c, Rect &bounds) {
    BezierPath path = transformed(segmentPath, t);
    Rect b = path.bounds();
    // Grown before the early returns, so a gradient that cannot be painted still counts towards
    // the shape's bounds.
    grow(bounds, b);
    if (!fill.gradient() || fill.gradient()->gradientRecords().empty())
        return;
    std::vector<GradientImage::Stop> stops;
    for (const auto &record : fill.gradient()->gradientRecords())
        stops.push_back({c.transformColor(record.color().value_or(Color{})), record.ratio()});
    AffineTransform g = fill.transform().value_or(AffineTransform());
    g.appendTransform(t);
    // A matrix that flattens the plane cannot be mapped back to picture coordinates, so nothing is
    // painted.
    if (!g.inverted())
        return;
    // Three corners of the gradient's own square, 1638.4 units on a side, give the lengths of its
    // two sides in movie coordinates. k is the number of gradient units per picture pixel, taken
    // from the longer side so that one pixel covers about one movie unit there. Sides of 163.84
    // and 81.92 give 10 and 20, so k is 10 and the square spans 163.84 pixels.
    Point p0 = g.transformPoint({-819.2f, -819.2f});
    Point p1 = g.transformPoint({819.2f, -819.2f});
    Point p2 = g.transformPoint({819.2f, 819.2f});
    double l1 = std::hypot(double(p1.x) - p0.x, double(p1.y) - p0.y);
    double l2 = std::hypot(double(p2.x) - p1.x, double(p2.y) - p1.y);
    double k1 = l1 != 0 ? std::abs(1638.4 / l1) : 1;
    double k2 = l2 != 0 ? std::abs(1638.4 / l2) : 1;
    double k = std::min(k1, k2);
    if (!std::isfinite(k) || k <= 0)
        return;
    bool linear = fill.type() == 0x10;
    // A picture over the side cap is built at a coarser scale covering the same area.
    for (int attempt = 0; attempt < 4; ++attempt) {
        AffineTransform scaled = g;
        // From here one unit of the canvas is one pixel of the picture, with the gradient's centre
        // at the origin.
        scaled.scaleBy(float(k));
        auto inverse = scaled.inverted();
        if (!inverse)
            return;
        double side = 1638.4 / k;
        double width;
        if (linear) {
            Point centre{bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2};
            Point q = inverse->transformPoint(centre);
            Rect u = bounds.unionWith(Rect(q.x, q.y, bounds.size.width, bounds.size.height));
            width = transformedRect(u, *inverse).size.width;
        } else {
            // The picture is centred on the gradient's origin, so twice the distance to the
            // farthest corner covers the path: a corner at (30, 40) is 50 away and asks for 100
            // pixels.
            double far = 0;
            for (Point corner :
                 {b.origin, Point{b.maxX(), b.minY()}, Point{b.minX(), b.maxY()}, Point{b.maxX(), b.maxY()}}) {
                Point q = inverse->transformPoint(corner);
                far = std::max(far, std::hypot(double(q.x), double(q.y)));
            }
            width = std::ceil(2 * far);
        }
        if (!std::isfinite(width))
            return;
        int cap = linear ? GradientImage::kMaxSide : GradientImage::kMaxRadialSide;
        if (width > cap) {
            // The needed width shrinks as k grows, and the extra thousandth keeps rounding from
            // landing above the cap again. With a cap of 2000, a width of 3000 multiplies k by
            // 1.5015 and comes back near 1998.
            k *= width / cap * 1.001;
            continue;
        }
        auto image = linear ? GradientImage::linear(side, width, stops)
                            : GradientImage::radial(side, static_cast<int>(width), stops);
        if (!image)
            return;
        float w = float(image->pixelsWide());
        canvas.save();
        // Clipped before the concatenate, because the path is already in movie coordinates.
        canvas.clip(path);
        canvas.concatenate(scaled);
        canvas.drawImage(*image, Rect(-w / 2, -w / 2, w, w));
        canvas.restore();
        return;
    }
}

void StageRenderer::drawBitmap(Canvas &canvas, const BezierPath &segmentPath, const FillStyle &fill,
                               const AffineTransform &t, const StageColorTransform &c, Rect &bounds) {
    BezierPath path = transformed(segmentPath, t);
    Rect b = path.bounds();
    grow(bounds, b);
    auto *bitmap = dynamic_cast<SWFImage *>(symbol(fill.bitmapId()));
    if (!bitmap || !bitmap->bitmapImageRep())
        return;
    const BitmapImageRep &source = *bitmap->bitmapImageRep();
    std::optional<BitmapImageRep> tinted;
    // An identity transform uses the stored bitmap directly and saves making a recoloured copy.
    if (!c.isIdentity()) {
        tinted = GradientImage::tinted(source, c);
        if (!tinted)
            return;
    }
    const BitmapImageRep &image = tinted ? *tinted : source;
    AffineTransform f = fill.transform().value_or(AffineTransform());
    float w = float(image.pixelsWide()), h = float(image.pixelsHigh());
    canvas.save();
    // The path already carries t, so it must become the clip before any matrix is concatenated.
    canvas.clip(path);
    if (fill.type() == 0x40) {
        canvas.concatenate(t);
        Size s = f.transformSize({w, h});
        float tx = f.transformStruct().tX, ty = f.transformStruct().tY;
        canvas.drawImage(image, Rect(tx - (b.size.width - s.width) / 2, ty - (b.size.height - s.height) / 2,
                                     b.size.width, b.size.height));
    } else {
        // Bitmap pixels pass through the fill's matrix into shape coordinates and then through t,
        // so the image is drawn at its pixel size from the origin and the clip cuts it to the
        // path.
        AffineTransform ft = f;
        ft.appendTransform(t);
        canvas.concatenate(ft);
        canvas.drawImage(image, Rect(0, 0, w, h));
    }
    canvas.restore();
}

void StageRenderer::drawDefineMorphShape(Canvas &canvas, const DefineMorphShape &morph, PlaceObject &place,
                                         bool preview) {
    // The shape is built anew for each drawing and freed on return. If it cannot be built, nothing
    // is painted and the placement's bounds stay as they were.
    std::unique_ptr<ZezazShape> shape = interpolateMorphShape(morph, place.ratio());
    if (shape)
        drawShape(canvas, *shape, place, preview);
}

void StageRenderer::setDisplayListAt(SWFTimeline &current, int index) {
    // Index -1 means stay on the timeline's current frame; any other index also moves the timeline
    // there.
    if (index == -1)
        index = current.currentFrame();
    else
        current.setCurrentFrame(index);
    // Must come before the new list is assigned, since it clears the selected flags of the
    // placements being dropped.
    removeAllFromDisplayList();
    currentDisplayList() = current.displayListAtIndex(index, true);
}

// Keeps one list for the movie and one for each opened sprite, so two level placements want three
// lists. A surplus is dropped at once, but a shortage is filled by one list a call, so it has to
// be called after each sprite is opened.
void StageRenderer::setLevel() {
    size_t wanted = _levelPlaceObjects.size() + 1;
    if (wanted < _timelines.size())
        _timelines.resize(wanted);
    else if (wanted > _timelines.size())
        _timelines.emplace_back();
}

void StageRenderer::setStageToSprite(const std::shared_ptr<PlaceObject> &place) {
    // Runs while the old lists still exist; once they are cleared their placements could not be
    // reached from here to drop the flag.
    unselectPlaceObjects();
    removeAllLevelPlaceObjects();
    _timelines.clear();
    _timelines.emplace_back();
    addLevelPlaceObject(place);
}

void StageRenderer::removeLevelPlaceObjectAtIndex(size_t index) {
    // An index past the end is ignored. The matching list in _timelines is not touched here;
    // setLevel trims it.
    if (index < _levelPlaceObjects.size())
        _levelPlaceObjects.erase(_levelPlaceObjects.begin() + static_cast<std::ptrdiff_t>(index));
}

std::shared_ptr<PlaceObject> StageRenderer::currentLevelPlaceObject() const {
    return _levelPlaceObjects.empty() ? nullptr : _levelPlaceObjects.back();
}

void StageRenderer::unselectPlaceObjects() {
    for (const auto &entry : currentDisplayList())
        if (auto place = placementOf(entry))
            place->setSelected(false);
}

void StageRenderer::removeAllFromDisplayList() {
    unselectPlaceObjects();
    currentDisplayList().clear();
}

void StageRenderer::removeUnselectedFromDisplayList() {
    DisplayList &list = currentDisplayList();
    // Walking from the end keeps the indices still to come valid after an erase. Entries that are
    // not placements stay in the list.
    for (size_t i = list.size(); i-- > 0;)
        if (auto place = placementOf(list[i]); place && !place->selected())
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
}

bool StageRenderer::addObjectToDisplayList(const std::shared_ptr<ZezazFrame> &entry, bool extend) {
    bool changed = false;
    // A null entry clears the selection whatever extend says, and this path reports a change even
    // if nothing was selected.
    if (!extend || !entry) {
        unselectPlaceObjects();
        changed = true;
    }
    if (entry) {
        if (!entry->selected()) {
            entry->setSelected(true);
            changed = true;
        }
        DisplayList &list = currentDisplayList();
        // Compared by pointer, so the same entry is not listed twice. Extending with an entry
        // already selected and listed returns false.
        if (std::find(list.begin(), list.end(), entry) == list.end()) {
            list.push_back(entry);
            changed = true;
        }
    }
    return changed;
}

std::shared_ptr<ZezazFrame> StageRenderer::entryAtPoint(Point p) const {
    const DisplayList &list = _timelines.back();
    // Later entries are drawn on top, so the search runs backwards and the topmost hit wins.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        auto place = placementOf(*it);
        if (!place)
            continue;
        // Stored bounds are in movie coordinates, so they are mapped by _scale to meet p in view
        // coordinates.
        Rect r = transformedRect(place->bounds(), _scale);
        // The unflipped mouse test: the bottom edge in, the top edge out.
        if (p.x >= r.minX() && p.x < r.maxX() && p.y > r.minY() && p.y <= r.maxY())
            return *it;
    }
    return nullptr;
}

bool StageRenderer::zoomBy(float factor) {
    double z = zoom();
    // The limits apply to the zoom before the step, so a step may pass them: at 50 a factor of 2
    // goes through to 100, and the next enlargement is refused. A factor of 1 changes nothing and
    // returns false.
    if (!(factor > 1 && z < 60) && !(factor < 1 && z > 0.06))
        return false;
    _scale.scaleBy(factor);
    return true;
}

std::optional<Rect> StageRenderer::drawSymbolThumbnail(Canvas &canvas, const SWFSymbol &s) {
    Rect b = s.bounds();
    if (b.isEmpty())
        return std::nullopt;
    auto place = std::make_shared<PlaceObject>(26, 6);
    place->setCharacterID(s.ID());
    AffineTransform t;
    // Moves the symbol's top left corner to the origin: bounds starting at (-30, 12) are shifted
    // by (30, -12).
    t.translateBy(-b.origin.x, -b.origin.y);
    place->setTransform(t);
    // drawObject adds badges and reads the placement stack, so the stage's own are set aside and
    // put back afterwards. _walking and the mask are overwritten without being kept, so this must
    // not be called in the middle of a drawRect walk.
    std::vector<Badge> badges = std::move(_badges);
    std::vector<PlaceObject *> stack = std::move(_placeObjects);
    _placeObjects.clear();
    _walking = {_movie};
    resetMask();
    drawObject(canvas, place, 0);
    _walking.clear();
    _placeObjects = std::move(stack);
    _badges = std::move(badges);
    return b;
}
