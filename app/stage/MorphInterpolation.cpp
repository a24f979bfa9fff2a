/*
 * Builds the in-between shape of a morph at a given ratio. Fill and line styles are blended
 * pairwise by index, then the two record lists are walked together. The walk tracks an absolute
 * pen for each shape, blends the two positions and emits the difference from the last emitted pen
 * as a new record. The start shape sets the structure: its style count, its style selections and
 * its order of records. The bezier paths are built last, from the finished styles and records.
 */
#include "app/stage/MorphInterpolation.h"

#include "model/shapes/DefineMorphShape.h"
#include "model/shapes/FillStyle.h"
#include "model/shapes/LineStyle.h"
#include "model/shapes/ShapeRecord.h"
#include "model/shapes/ZezazShape.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// An absolute position, kept in float so that the halves from split edges are not lost.
struct Pen {
    float x = 0;
    float y = 0;
};

class Interpolation {
public:
    // Ratio 0 gives the start shape's values and 65535 the end shape's. Only references to the
    // morph's shapes are kept, so the morph must outlive this object.
    Interpolation(const DefineMorphShape &morph, int ratio)
        : _start(morph.startShape()), _end(morph.endShape()), _t(ratio / 65535.f) {}

    // For one call per object: the pens start at the origin and are not reset. Null when the paths
    // cannot be built.
    std::unique_ptr<ZezazShape> run() {
        auto shape = std::make_unique<ZezazShape>();
        interpolateFills(*shape);
        interpolateLines(*shape);
        interpolateRecords(*shape);
        try {
            shape->initBezierPaths();
        } catch (const std::exception &) {
            return nullptr;
        }
        return shape;
    }

private:
    [[nodiscard]] float lerp(float a, float b) const { return a + _t * (b - a); }
    [[nodiscard]] Color lerp(const Color &a, const Color &b) const {
        return {lerp(a.red, b.red), lerp(a.green, b.green), lerp(a.blue, b.blue), lerp(a.alpha, b.alpha)};
    }
    // A missing colour counts as a default-constructed Color.
    [[nodiscard]] Color lerp(const std::optional<Color> &a, const std::optional<Color> &b) const {
        return lerp(a.value_or(Color{}), b.value_or(Color{}));
    }
    // Clamped first, because converting a float outside the int range is undefined. Halves round
    // away from zero: 2.5 gives 3 and -2.5 gives -3.
    static int nearest(float v) { return static_cast<int>(std::round(std::clamp(v, -2e9f, 2e9f))); }

    void interpolateFills(ZezazShape &shape) {
        if (!_start.fillStyles())
            return;
        const auto &starts = *_start.fillStyles();
        const FillStyleList *ends = _end.fillStyles() ? &*_end.fillStyles() : nullptr;
        for (size_t i = 0; i < starts.size(); ++i) {
            const auto &f = starts[i];
            const FillStyle *g = ends && i < ends->size() ? (*ends)[i].get() : nullptr;
            // Without a partner the start style goes in as it is, even a null one. Each start
            // entry must add exactly one style, since the copied records select styles by index.
            if (!g || !f) {
                shape.addFillStyle(f);
                continue;
            }
            // The start fill's type decides; the end fill's type is not consulted.
            switch (f->type()) {
            case 0x00:
                shape.addFillStyle(std::make_shared<FillStyle>(0x00, lerp(f->color(), g->color())));
                break;
            case 0x10:
            case 0x12:
            case 0x13: {
                auto fill = std::make_shared<FillStyle>();
                fill->setType(f->type());
                // The six matrix components are blended one by one, with a default transform
                // standing in for a missing one.
                auto a = f->transform().value_or(AffineTransform()).transformStruct();
                auto b = g->transform().value_or(AffineTransform()).transformStruct();
                fill->setTransform(AffineTransform(lerp(a.m11, b.m11), lerp(a.m12, b.m12), lerp(a.m21, b.m21),
                                                   lerp(a.m22, b.m22), lerp(a.tX, b.tX), lerp(a.tY, b.tY)));
                auto gradient = std::make_unique<Gradient>();
                std::vector<GradientRecord> records;
                if (f->gradient()) {
                    const auto &fr = f->gradient()->gradientRecords();
                    const std::vector<GradientRecord> *gr = g->gradient() ? &g->gradient()->gradientRecords() : nullptr;
                    for (size_t k = 0; k < fr.size(); ++k) {
                        // The start gradient sets the number of records. One without a counterpart
                        // is paired with itself and so stays unchanged.
                        const GradientRecord &other = gr && k < gr->size() ? (*gr)[k] : fr[k];
                        GradientRecord r;
                        r.setColor(lerp(fr[k].color(), other.color()));
                        // The cast truncates: halfway between 0 and 255 is 127.
                        r.setRatio(static_cast<int>(lerp(float(fr[k].ratio()), float(other.ratio()))));
                        records.push_back(r);
                    }
                }
                gradient->setNumGradients(static_cast<int>(records.size()));
                gradient->setGradientRecords(std::move(records));
                fill->setGradient(std::move(gradient));
                shape.addFillStyle(fill);
                break;
            }
            case 0x40:
            case 0x41:
            case 0x42:
            case 0x43:
                // These fills are taken from the start shape without blending.
                shape.addFillStyle(f);
                break;
            default: {
                auto fill = std::make_shared<FillStyle>();
                fill->setType(f->type());
                shape.addFillStyle(fill);
                break;
            }
            }
        }
    }

    void interpolateLines(ZezazShape &shape) {
        if (!_start.lineStyles())
            return;
        const auto &starts = *_start.lineStyles();
        const LineStyleList *ends = _end.lineStyles() ? &*_end.lineStyles() : nullptr;
        for (size_t i = 0; i < starts.size(); ++i) {
            const auto &l = starts[i];
            const LineStyle *m = ends && i < ends->size() ? (*ends)[i].get() : nullptr;
            if (!m || !l) {
                shape.addLineStyle(l);
                continue;
            }
            // The width is truncated too: halfway between 20 and 41 is 30.
            shape.addLineStyle(std::make_shared<LineStyle>(static_cast<int>(lerp(float(l->width()), float(m->width()))),
                                                           lerp(l->color(), m->color())));
        }
    }

    template <class T> static const T *as(const ShapeRecordList &list, size_t i) {
        return i < list.size() ? dynamic_cast<const T *>(list[i].get()) : nullptr;
    }

    // True only for two edges of the same kind with equal deltas; a straight edge does not match a
    // curve, and a null or a style change matches nothing.
    static bool sameEdge(const ShapeRecord *a, const ShapeRecord *b) {
        auto *sa = dynamic_cast<const StraightEdgeRecord *>(a);
        auto *sb = dynamic_cast<const StraightEdgeRecord *>(b);
        if (sa && sb)
            return sa->deltaX() == sb->deltaX() && sa->deltaY() == sb->deltaY();
        auto *ca = dynamic_cast<const CurvedEdgeRecord *>(a);
        auto *cb = dynamic_cast<const CurvedEdgeRecord *>(b);
        return ca && cb && ca->controlDeltaX() == cb->controlDeltaX() && ca->controlDeltaY() == cb->controlDeltaY() &&
               ca->anchorDeltaX() == cb->anchorDeltaX() && ca->anchorDeltaY() == cb->anchorDeltaY();
    }

    // Adds a selection of a repeated contour to the emitted one; a sum past the styles selects none.
    static void mergeSelection(bool &flag, int &index, bool selects, int added, size_t count) {
        if (!selects)
            return;
        flag = true;
        long sum = long(index) + added;
        // Index 0 selects no style and count is the last valid index. With three styles, 1 + 2
        // gives 3; with two it gives 0.
        index = sum >= 0 && size_t(sum) <= count ? int(sum) : 0;
    }

    // Walks the start records with i and the end records with j. The two indexes can move apart,
    // because the end list may lack the style changes the start list has. When stepping singly, j
    // stops at the last end record; a skipped repeat can carry it past the end, where rr is null.
    void interpolateRecords(ZezazShape &shape) {
        const ShapeRecordList &starts = _start.shapeRecords();
        const ShapeRecordList &ends = _end.shapeRecords();
        size_t n = starts.size(), e = ends.size();
        size_t fillCount = _start.fillStyles() ? _start.fillStyles()->size() : 0;
        size_t lineCount = _start.lineStyles() ? _start.lineStyles()->size() : 0;
        // Aliases of the members, so addCurve sees every pen movement made here.
        Pen &s = _s, &en = _e, &p = _p;
        size_t i = 0, j = 0;
        // The index of the last emitted style change. runLength counts the records of its run, the
        // change itself included.
        std::optional<size_t> runIndex;
        size_t runLength = 0;
        std::shared_ptr<StyleChangeRecord> lastChange;
        while (i < n) {
            const ShapeRecord *sr = starts[i].get();
            const ShapeRecord *rr = j < e ? ends[j].get() : nullptr;
            auto *sChange = dynamic_cast<const StyleChangeRecord *>(sr);
            // An edge facing a style change moves the end list on by one, so that edge can meet
            // edge. This happens only while at least two more end records follow.
            if (!sChange && dynamic_cast<const StyleChangeRecord *>(rr)) {
                if (j + 2 < e)
                    ++j;
                rr = j < e ? ends[j].get() : nullptr;
            }
            if (sChange) {
                bool repeats = false;
                // A change without a move may open a repeat of the contour just emitted, as when
                // one contour is given once for its fill and again for its line. Each edge after
                // it must equal the matching edge of the run. Two changes with no edges between
                // them count as a repeat too.
                if (runIndex && !sChange->stateMoveTo()) {
                    repeats = true;
                    for (size_t k = 1; k < runLength && repeats; ++k)
                        repeats = *runIndex + k < n && i + k < n &&
                                  sameEdge(starts[*runIndex + k].get(), starts[i + k].get());
                }
                if (repeats && lastChange) {
                    // Skips the repeated edges. With a change at 0, edges 1 to 3 and the repeat's
                    // change at 4, runLength is 4, so i goes to 7 and the ++i below to 8. The pens
                    // stay where they are, which fits edges that return to their starting point.
                    i += runLength - 1;
                    j += runLength - 1;
                    bool flag;
                    int index;
                    // lastChange has already been added to the shape, so the merged selections are
                    // written back into that record instead of emitting another.
                    flag = lastChange->stateLineStyle(), index = lastChange->lineStyle();
                    mergeSelection(flag, index, sChange->stateLineStyle(), sChange->lineStyle(), lineCount);
                    lastChange->setStateLineStyle(flag), lastChange->setLineStyle(index);
                    flag = lastChange->stateFillStyle0(), index = lastChange->fillStyle0();
                    mergeSelection(flag, index, sChange->stateFillStyle0(), sChange->fillStyle0(), fillCount);
                    lastChange->setStateFillStyle0(flag), lastChange->setFillStyle0(index);
                    flag = lastChange->stateFillStyle1(), index = lastChange->fillStyle1();
                    mergeSelection(flag, index, sChange->stateFillStyle1(), sChange->fillStyle1(), fillCount);
                    lastChange->setStateFillStyle1(flag), lastChange->setFillStyle1(index);
                    // Ends the run, so the next style change is emitted and not compared with this
                    // contour.
                    runIndex.reset();
                    runLength = 0;
                } else {
                    runLength = runIndex ? 1 : runLength + 1;
                    if (auto *rChange = dynamic_cast<const StyleChangeRecord *>(rr)) {
                        // Moves are absolute while edges are relative, so the pen is replaced here
                        // and added to below.
                        if (rChange->stateMoveTo())
                            en = {float(rChange->moveDeltaX()), float(rChange->moveDeltaY())};
                        if (j + 1 < e)
                            ++j;
                    }
                    auto q = std::make_shared<StyleChangeRecord>();
                    if (sChange->stateMoveTo())
                        s = {float(sChange->moveDeltaX()), float(sChange->moveDeltaY())};
                    p = {lerp(s.x, en.x), lerp(s.y, en.y)};
                    // The interpolated pen is written as the move even when the start record has
                    // none. Start x 100 and end x 200 at the halfway point give a move to 150.
                    if (p.x != 0 || p.y != 0) {
                        q->setStateMoveTo(true);
                        q->setMoveDeltaX(nearest(p.x));
                        q->setMoveDeltaY(nearest(p.y));
                    }
                    // The selections are copied unchanged; they still fit because the blended
                    // style lists keep the start lists' order and length.
                    q->setStateFillStyle1(sChange->stateFillStyle1());
                    q->setFillStyle1(sChange->fillStyle1());
                    q->setStateFillStyle0(sChange->stateFillStyle0());
                    q->setFillStyle0(sChange->fillStyle0());
                    q->setStateLineStyle(sChange->stateLineStyle());
                    q->setLineStyle(sChange->lineStyle());
                    q->setStateNewStyles(sChange->stateNewStyles());
                    shape.addShapeRecord(q);
                    lastChange = q;
                    runIndex = i;
                }
            } else if (auto *straight = dynamic_cast<const StraightEdgeRecord *>(sr)) {
                ++runLength;
                if (auto *rs = dynamic_cast<const StraightEdgeRecord *>(rr)) {
                    en.x += rs->deltaX(), en.y += rs->deltaY();
                    s.x += straight->deltaX(), s.y += straight->deltaY();
                    // Blends positions, not deltas. From the origin, start delta 100 and end delta
                    // 200 at the halfway point put next at 150, and the emitted delta is 150 less
                    // the last pen.
                    Pen next{lerp(s.x, en.x), lerp(s.y, en.y)};
                    shape.addShapeRecord(std::make_shared<StraightEdgeRecord>(
                        straight->numBits(), nearest(next.x - p.x), nearest(next.y - p.y)));
                    p = next;
                } else if (auto *rc = dynamic_cast<const CurvedEdgeRecord *>(rr)) {
                    Pen ec{en.x + rc->controlDeltaX(), en.y + rc->controlDeltaY()};
                    // A straight edge facing a curve is treated as a curve with its control point
                    // at the midpoint: delta 100 gives control 50 and end 100. The result is
                    // emitted as a curve.
                    Pen sc{s.x + 0.5f * straight->deltaX(), s.y + 0.5f * straight->deltaY()};
                    Pen c{lerp(sc.x, ec.x), lerp(sc.y, ec.y)};
                    en = {ec.x + rc->anchorDeltaX(), ec.y + rc->anchorDeltaY()};
                    s = {sc.x + 0.5f * straight->deltaX(), sc.y + 0.5f * straight->deltaY()};
                    addCurve(shape, straight->numBits(), c, p);
                }
                if (j + 1 < e)
                    ++j;
            } else if (auto *curved = dynamic_cast<const CurvedEdgeRecord *>(sr)) {
                ++runLength;
                // With no end edge opposite, the control and the end pen both stay at en, as for
                // an edge of zero length. A straight end edge is split at its midpoint.
                Pen ec = en;
                if (auto *rc = dynamic_cast<const CurvedEdgeRecord *>(rr))
                    ec = {en.x + rc->controlDeltaX(), en.y + rc->controlDeltaY()};
                else if (auto *rs = dynamic_cast<const StraightEdgeRecord *>(rr))
                    ec = {en.x + 0.5f * rs->deltaX(), en.y + 0.5f * rs->deltaY()};
                Pen sc{s.x + curved->controlDeltaX(), s.y + curved->controlDeltaY()};
                Pen c{lerp(sc.x, ec.x), lerp(sc.y, ec.y)};
                if (auto *rc = dynamic_cast<const CurvedEdgeRecord *>(rr))
                    en = {ec.x + rc->anchorDeltaX(), ec.y + rc->anchorDeltaY()};
                else if (auto *rs = dynamic_cast<const StraightEdgeRecord *>(rr))
                    en = {ec.x + 0.5f * rs->deltaX(), ec.y + 0.5f * rs->deltaY()};
                else
                    en = ec;
                s = {sc.x + curved->anchorDeltaX(), sc.y + curved->anchorDeltaY()};
                addCurve(shape, curved->numBits(), c, p);
                // Staying on the last end record gives any remaining start records something to
                // pair with.
                if (j + 1 < e)
                    ++j;
            }
            ++i;
        }
    }

    // Emits the curve through control c to the interpolated pen; that pen becomes the emitted one.
    void addCurve(ZezazShape &shape, int numBits, Pen c, Pen &p) {
        // Reads the pens from the members, so both must already stand at the edge's end. The
        // control is emitted relative to p and the end relative to the control: p 0, c 50 and next
        // 120 give deltas 50 and 70.
        Pen next{lerp(_s.x, _e.x), lerp(_s.y, _e.y)};
        shape.addShapeRecord(std::make_shared<CurvedEdgeRecord>(numBits, nearest(c.x - p.x), nearest(c.y - p.y),
                                                                nearest(next.x - c.x), nearest(next.y - c.y)));
        p = next;
    }

    const ZezazShape &_start;
    const ZezazShape &_end;
    float _t;
    Pen _s; // start shape's pen
    Pen _e; // end shape's pen
    Pen _p; // the interpolated pen as last emitted
};

} // namespace

// Uses a fresh Interpolation per call, so the pens start at the origin each time.
std::unique_ptr<ZezazShape> interpolateMorphShape(const DefineMorphShape &morph, int ratio) {
    return Interpolation(morph, ratio).run();
}
