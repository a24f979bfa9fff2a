#pragma once

#include "app/stage/Canvas.h"
#include "app/stage/StageColorTransform.h"
#include "model/timeline/SWFTimeline.h"
#include "platform/AffineTransform.h"
#include "platform/BezierPath.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DefineEditText;
class DefineFont;
class DefineMorphShape;
class DefineText;
class DefineVideoStream;
class FillStyle;
class PlaceObject;
class SWFMovie;
class ZezazShape;

// What the stage draws, without a toolkit: the levels with their display lists, the entered placements, the
// placement stack and the mask state, and the drawing of every kind of definition onto a Canvas. The stage
// view paints through it, and so do framedump and the thumbnails. Badges are items it lays out for the view
// to paint and hit-test.
class StageRenderer {
public:
    using DisplayList = SWFTimeline::DisplayList;

    struct Badge {
        enum class Kind { MovieClip, ImportedSymbol };
        Kind kind;
        Rect frame; // view coordinates, 9 × 9
        std::shared_ptr<PlaceObject> object;
        int level = 0; // the level a click enters (movie-clip badges)
    };

    // The view's margin around the stage at zoom 1.
    static constexpr float kMargin = 200;
    // Nested sprite first frames and mask outlines stop at this depth.
    static constexpr size_t kMaxNesting = 64;

    StageRenderer();

    void setMovie(SWFMovie *movie);
    [[nodiscard]] SWFMovie *movie() const { return _movie; }
    [[nodiscard]] const AffineTransform &scale() const { return _scale; }
    void setScale(const AffineTransform &scale) { _scale = scale; }
    void setDrawBackground(bool flag) { _drawBackground = flag; }
    void setDrawSubviews(bool flag) { _drawSubviews = flag; }
    // The two display preferences, read at every use.
    void setDisplayFirstFrame(std::function<bool()> f) { _displayFirstFrame = std::move(f); }
    void setDisplayBoundingBox(std::function<bool()> f) { _displayBoundingBox = std::move(f); }
    // Told after every pass that the placements' stored bounds changed.
    void setPlacementInfoNeedsUpdate(std::function<void()> f) { _placementInfoNeedsUpdate = std::move(f); }
    // The view size for the stage at the current zoom with the margins added on each axis.
    [[nodiscard]] Size frameSize(float margins = 2 * kMargin) const;

    // One redraw pass; `rect` in view coordinates. Lays out the badges anew.
    void drawRect(Canvas &canvas, const Rect &rect, const Color &windowBackground);
    void drawObject(Canvas &canvas, const std::shared_ptr<PlaceObject> &place, int level);
    void drawTimeline(Canvas &canvas, SWFTimeline &timeline, const std::shared_ptr<PlaceObject> &place, int level);
    void drawShape(Canvas &canvas, const ZezazShape &shape, PlaceObject &place, bool preview);
    void drawDefineMorphShape(Canvas &canvas, const DefineMorphShape &morph, PlaceObject &place, bool preview);
    void drawText(Canvas &canvas, const DefineText &text, PlaceObject &place);
    void drawEditText(Canvas &canvas, const DefineEditText &field, PlaceObject &place);
    void drawVideo(Canvas &canvas, const DefineVideoStream &video, PlaceObject &place);
    void drawImportedSymbol(const std::shared_ptr<PlaceObject> &place);
    void drawBoundingBox(Canvas &canvas, const Rect &rect);
    [[nodiscard]] BezierPath bezierPathFromDefineText(const DefineText &text, const PlaceObject &place);

    [[nodiscard]] AffineTransform concatLevelTransform(const std::optional<AffineTransform> &t) const;
    [[nodiscard]] StageColorTransform concatLevelColorTransform(const std::optional<SWFColorTransform> &c) const;

    void appendShape(const ZezazShape &shape, BezierPath &path, const PlaceObject &place) const;
    void appendTimeline(SWFTimeline &timeline, BezierPath &path, PlaceObject &place);
    void appendTextfield(const DefineEditText &field, BezierPath &path, const PlaceObject &place) const;
    void appendVideo(const DefineVideoStream &video, BezierPath &path, const PlaceObject &place) const;

    void addPlaceObject(PlaceObject *place) { _placeObjects.push_back(place); }
    void removeLastPlaceObject();
    void removeAllPlaceObjects() { _placeObjects.clear(); }
    [[nodiscard]] const std::optional<BezierPath> &clipPath() const { return _clipPath; }
    void setClipPath(std::optional<BezierPath> path) { _clipPath = std::move(path); }
    [[nodiscard]] int clipDepth() const { return _clipDepth; }
    void resetMask();

    // Levels.
    void setDisplayListAt(SWFTimeline &current, int index);
    void setLevel();
    void setStageToSprite(const std::shared_ptr<PlaceObject> &place);
    void addLevelPlaceObject(std::shared_ptr<PlaceObject> place) { _levelPlaceObjects.push_back(std::move(place)); }
    void removeLevelPlaceObjectAtIndex(size_t index);
    void removeAllLevelPlaceObjects() { _levelPlaceObjects.clear(); }
    [[nodiscard]] const std::shared_ptr<PlaceObject> &levelPlaceObjectAtIndex(size_t index) const {
        return _levelPlaceObjects.at(index);
    }
    [[nodiscard]] int level() const { return static_cast<int>(_levelPlaceObjects.size()); }
    [[nodiscard]] std::shared_ptr<PlaceObject> currentLevelPlaceObject() const;
    [[nodiscard]] DisplayList &currentDisplayList() { return _timelines.back(); }
    [[nodiscard]] std::vector<DisplayList> &timelines() { return _timelines; }

    // The selection and the top display list.
    void unselectPlaceObjects();
    void removeAllFromDisplayList();
    void removeUnselectedFromDisplayList();
    // Selects the entry (alone unless `extend`) and shows it; none clears the selection. True when anything
    // changed.
    bool addObjectToDisplayList(const std::shared_ptr<ZezazFrame> &entry, bool extend);
    // The front-most placement of the top level whose stored bounds, shown at the zoom, hold the view point;
    // lower levels are never hit.
    [[nodiscard]] std::shared_ptr<ZezazFrame> entryAtPoint(Point viewPoint) const;

    // The zoom factor: the horizontal scale of the stage transform.
    [[nodiscard]] float zoom() const { return _scale.transformStruct().m11; }
    // Scales the stage transform by the factor; zooming in stops from 60 on, zooming out from 0.06 down, checked
    // before the step. False when refused (a factor of 1 included).
    bool zoomBy(float factor);

    // Draws a symbol's bounds onto the whole canvas at one pixel per stage pixel; the size of the picture, none
    // when the bounds are empty.
    std::optional<Rect> drawSymbolThumbnail(Canvas &canvas, const SWFSymbol &symbol);
    [[nodiscard]] const std::vector<Badge> &badges() const { return _badges; }

private:
    struct Running;
    [[nodiscard]] static bool isMask(const PlaceObject &place);
    [[nodiscard]] SWFTag *symbol(int id) const;
    [[nodiscard]] std::shared_ptr<DefineFont> fontWithID(int id) const;
    [[nodiscard]] bool entersNesting(const SWFTimeline &timeline) const;
    void appendDefinition(PlaceObject &child, BezierPath &path);
    void drawChild(Canvas &canvas, const std::shared_ptr<PlaceObject> &child);
    void drawGradient(Canvas &canvas, const BezierPath &path, const FillStyle &fill, const AffineTransform &t,
                      const StageColorTransform &c, Rect &bounds);
    void drawBitmap(Canvas &canvas, const BezierPath &path, const FillStyle &fill, const AffineTransform &t,
                    const StageColorTransform &c, Rect &bounds);
    void addBadge(Badge::Kind kind, const std::shared_ptr<PlaceObject> &place, int level);
    // Walks the glyphs of a static text: each glyph's path in stage coordinates with its record's colour.
    void forEachGlyph(const DefineText &text, const PlaceObject &place,
                      const std::function<void(BezierPath &&, const Color &)> &glyph);

    SWFMovie *_movie = nullptr;
    AffineTransform _scale;
    int _clipDepth = 0;
    std::optional<BezierPath> _clipPath;
    std::vector<DisplayList> _timelines;
    std::vector<PlaceObject *> _placeObjects;
    std::vector<std::shared_ptr<PlaceObject>> _levelPlaceObjects;
    bool _drawBackground = true;
    bool _drawSubviews = true;
    std::function<bool()> _displayFirstFrame = [] { return true; };
    std::function<bool()> _displayBoundingBox = [] { return true; };
    std::function<void()> _placementInfoNeedsUpdate;
    // The timelines whose first frame or outline is being walked, innermost last.
    std::vector<const SWFTimeline *> _walking;
    std::vector<Badge> _badges;
};
