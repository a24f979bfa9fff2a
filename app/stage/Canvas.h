#pragma once

#include "platform/AffineTransform.h"
#include "platform/BezierPath.h"
#include "platform/BitmapImageRep.h"
#include "platform/Color.h"
#include "platform/Geometry.h"

// Where the stage draws: a graphics state stack with a current transform and clip, filled and stroked paths and
// bitmaps. The stage code knows nothing else of the device, so tests record what it draws and framedump paints
// it into a picture.
class Canvas {
public:
    virtual ~Canvas() = default;

    virtual void save() = 0;
    virtual void restore() = 0;
    // Applies the transform before the current one: drawing is then in the transform's source coordinates.
    virtual void concatenate(const AffineTransform &t) = 0;
    // Intersects the clip with the path's area under the path's winding rule.
    virtual void clip(const BezierPath &path) = 0;
    virtual void fill(const BezierPath &path, const Color &color) = 0;
    // Width 0 is the thinnest line the device draws; caps and joins are round.
    virtual void stroke(const BezierPath &path, const Color &color, float width) = 0;
    // Stretches the whole bitmap over the rectangle, its first row at the rectangle's top.
    virtual void drawImage(const BitmapImageRep &image, const Rect &destination) = 0;
};
