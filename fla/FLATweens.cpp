// Shape tweens: the layers of a timeline regrouped so that each morph lies on one layer between its start key
// frame and the key frame of its end shape, the start marked, the key frames in between left out.
#include "fla/FLA.h"
#include "fla/SelectableMutableArray.h"

#include "model/SWFMovie.h"
#include "model/shapes/DefineMorphShape.h"
#include "model/shapes/DefineShape.h"
#include "model/shapes/ShapeRecord.h"
#include "model/shapes/ZezazShape.h"
#include "model/timeline/PlaceObject.h"
#include "model/timeline/ZezazLayer.h"

#include <algorithm>
#include <limits>

namespace {

// How far in twips a group's bounds may lie from the morph's end shape and still be taken for it.
constexpr float kEndShapeTolerance = 20;
// Sound, label and action layers stay even without placements.
constexpr int kSoundLayerFirst = 65025;

enum Comparison { Unrelated = -1, Continues = 1, Ends = 2 };
enum Tween { NoTween = 0, OpenTween = -1, ShapeTween = 2 };

// The extent of the points a pen reaches, in twips.
struct Extent {
    int64_t minX = std::numeric_limits<int64_t>::max();
    int64_t minY = std::numeric_limits<int64_t>::max();
    int64_t maxX = std::numeric_limits<int64_t>::min();
    int64_t maxY = std::numeric_limits<int64_t>::min();
    bool met = false;

    void add(int64_t x, int64_t y) {
        minX = std::min(minX, x), minY = std::min(minY, y);
        maxX = std::max(maxX, x), maxY = std::max(maxY, y);
        met = true;
    }
    [[nodiscard]] Rect rect() const {
        if (!met)
            return {};
        return {static_cast<float>(minX), static_cast<float>(minY), static_cast<float>(maxX - minX),
                static_cast<float>(maxY - minY)};
    }
};

// The bounds of the records' points; split gives one per style group, a new-styles record opening its group at
// the pen, as the group is written. A style change that ends the records adds nothing.
std::vector<Rect> recordBounds(const ShapeRecordList &records, bool split) {
    std::vector<Extent> groups(1);
    int64_t x = 0, y = 0;
    for (size_t i = 0; i < records.size(); i++) {
        const ShapeRecord *record = records[i].get();
        if (const auto *change = dynamic_cast<const StyleChangeRecord *>(record)) {
            const bool opens = split && change->stateNewStyles();
            if (opens)
                groups.emplace_back();
            if (i + 1 == records.size())
                break;
            if (change->stateMoveTo()) {
                x = change->moveDeltaX();
                y = change->moveDeltaY();
            }
            if (change->stateMoveTo() || opens)
                groups.back().add(x, y);
        } else if (const auto *straight = dynamic_cast<const StraightEdgeRecord *>(record)) {
            x += straight->deltaX();
            y += straight->deltaY();
            groups.back().add(x, y);
        } else if (const auto *curved = dynamic_cast<const CurvedEdgeRecord *>(record)) {
            x += static_cast<int64_t>(curved->controlDeltaX()) + curved->anchorDeltaX();
            y += static_cast<int64_t>(curved->controlDeltaY()) + curved->anchorDeltaY();
            groups.back().add(x, y);
        }
    }
    std::vector<Rect> bounds;
    for (const Extent &group : groups)
        bounds.push_back(group.rect());
    return bounds;
}

// Bounds in twips moved by a placement's matrix as the model keeps it, translation in pixels: the comparison
// has always been made in these mixed units.
Rect mapped(const Rect &bounds, const PlaceObject &place) {
    const AffineTransform transform = place.transform().value_or(AffineTransform());
    const Point origin = transform.transformPoint(bounds.origin);
    const Size size = transform.transformSize(bounds.size);
    return {origin.x, origin.y, size.width, size.height};
}

bool within(float value, float target) {
    return value >= target - kEndShapeTolerance && value <= target + kEndShapeTolerance;
}

bool matches(const Rect &group, const Rect &end) {
    return within(group.origin.x, end.origin.x) && within(group.origin.y, end.origin.y) &&
           within(group.size.width, end.size.width) && within(group.size.height, end.size.height);
}

bool sameTransform(const PlaceObject &a, const PlaceObject &b) {
    return a.transform().value_or(AffineTransform()).isEqualToTransform(b.transform().value_or(AffineTransform()));
}

// One run of the regrouping over the layers of a timeline.
class TweenPass {
public:
    TweenPass(FLA &fla, std::vector<std::shared_ptr<ZezazFrame>> &made) : _fla(fla), _made(made) {}

    std::vector<std::unique_ptr<ZezazLayer>> run(const std::vector<ZezazLayer *> &layers, SWFTimeline &timeline,
                                                 int frameCount);

    static Rect boundsOfShapeRecords(const ShapeRecordList &records) { return recordBounds(records, false).front(); }

private:
    [[nodiscard]] const PlaceObject *placement(const ZezazFrame &frame) const {
        return dynamic_cast<const PlaceObject *>(frame.object().get());
    }
    [[nodiscard]] const SWFTag *definition(const ZezazFrame &frame) const {
        const PlaceObject *place = placement(frame);
        return place && _fla.movie() ? _fla.movie()->definitionWithID(place->characterId()) : nullptr;
    }
    [[nodiscard]] const DefineMorphShape *morph(const ZezazFrame &frame) const {
        return dynamic_cast<const DefineMorphShape *>(definition(frame));
    }
    [[nodiscard]] int tween(const ZezazFrame &frame) const { return _fla.tweenMark(&frame).tween; }
    void setTween(const ZezazFrame &frame, int tween) {
        FLA::TweenMark mark = _fla.tweenMark(&frame);
        mark.tween = tween;
        _fla.setTweenMark(&frame, mark);
    }

    Comparison compareFrame(const std::shared_ptr<ZezazFrame> &frame, ZezazLayer &target);
    void setTweenLayer(ZezazLayer &target);
    // What ending a tween leaves: a plain shape closes the target, a morph starts the next tween.
    void ended(const ZezazFrame &frame, size_t target);
    void resolve(ZezazLayer &layer);

    // The source's later key frames go to the layer its tween went on, and the layer it had to the source that
    // layer served. Exchanging the entries of the two depths instead would undo an earlier exchange.
    void follow(size_t source, size_t target) {
        const size_t other = _position[target];
        std::swap(_mapping[source], _mapping[other]);
        _position[_mapping[source]] = source;
        _position[_mapping[other]] = other;
    }

    FLA &_fla;
    std::vector<std::shared_ptr<ZezazFrame>> &_made;
    int _frameCount = 0;
    SelectableMutableArray<ZezazLayer *> _sources;
    SelectableMutableArray<ZezazLayer *> _pool;
    // Layers by their place in the pool: the target of each source, where each target stands in that mapping,
    // and whether a tween is open on it.
    std::vector<size_t> _mapping;
    std::vector<size_t> _position;
    std::vector<bool> _open;
};

// Frames reach a target in ascending number, so one numbered f is its last.
bool holdsFrameNumbered(const ZezazLayer &target, int f) {
    return !target.frames().empty() && target.frames().back()->number() == f;
}

Comparison TweenPass::compareFrame(const std::shared_ptr<ZezazFrame> &frame, ZezazLayer &target) {
    if (target.frames().empty())
        return Unrelated;
    const ZezazFrame &last = *target.frames().back();
    const DefineMorphShape *tweened = morph(last);
    const PlaceObject *lastPlace = placement(last);
    const PlaceObject *place = placement(*frame);
    if (!tweened || !place || place->characterId() == -1)
        return Unrelated;
    const SWFTag *shown = definition(*frame);
    const auto *shownMorph = dynamic_cast<const DefineMorphShape *>(shown);
    if (shownMorph && place->characterId() == lastPlace->characterId() && sameTransform(*place, *lastPlace))
        return Continues;

    const ZezazShape *shape = shownMorph ? &shownMorph->startShape() : nullptr;
    if (const auto *plain = dynamic_cast<const DefineShape *>(shown))
        shape = plain->shape();
    if (!shownMorph && !dynamic_cast<const DefineShape *>(shown))
        return Unrelated;
    const Rect end = mapped(boundsOfShapeRecords(tweened->endShape().shapeRecords()), *lastPlace);
    const std::vector<Rect> groups = recordBounds(shape ? shape->shapeRecords() : ShapeRecordList{}, true);
    for (size_t g = 0; g < groups.size(); g++) {
        if (!matches(mapped(groups[g], *place), end))
            continue;
        const int index = static_cast<int>(g) + 1;
        if (groups.size() > 1) {
            // The end shape is the one group; the frame itself keeps the whole shape for any other layer.
            auto copy = std::make_shared<ZezazFrame>(frame->number(), frame->object());
            _made.push_back(copy);
            _fla.setTweenMark(copy.get(), {tween(*frame), index});
            setTweenLayer(target);
            target.insertFrame(copy, target.frames().size());
        } else {
            _fla.setTweenMark(frame.get(), {tween(*frame), index});
            setTweenLayer(target);
            target.insertFrame(frame, target.frames().size());
        }
        return Ends;
    }
    return Unrelated;
}

void TweenPass::setTweenLayer(ZezazLayer &target) {
    for (size_t i = target.frames().size(); i-- > 0;) {
        const ZezazFrame &frame = *target.frames()[i];
        if (!placement(frame))
            continue;
        if (tween(frame) == NoTween) {
            target.removeFrameAtIndex(i);
            continue;
        }
        setTween(frame, ShapeTween);
        return;
    }
}

void TweenPass::ended(const ZezazFrame &frame, size_t target) {
    if (!morph(frame))
        _open[target] = false;
    else if (frame.number() < _frameCount - 1)
        setTween(frame, OpenTween);
}

void TweenPass::resolve(ZezazLayer &layer) {
    const auto &frames = layer.frames();
    if (frames.empty())
        return;
    int state = NoTween;
    const ZezazFrame *start = nullptr;
    std::vector<size_t> removed;
    for (size_t i = 0; i + 1 < frames.size(); i++) {
        const ZezazFrame &frame = *frames[i];
        if (!placement(frame))
            continue;
        if (!morph(frame)) {
            if (dynamic_cast<const DefineShape *>(definition(frame)) && start) {
                state = NoTween;
                start = nullptr;
            }
        } else if (tween(frame) == OpenTween) {
            setTween(frame, ShapeTween);
            if (state != ShapeTween)
                start = &frame;
            state = OpenTween;
        } else if (tween(frame) == ShapeTween) {
            state = ShapeTween;
        } else if (state == OpenTween) {
            removed.push_back(i);
        }
    }
    for (auto it = removed.rbegin(); it != removed.rend(); ++it)
        layer.removeFrameAtIndex(*it);
    setTween(*layer.frames().back(), NoTween);
}

std::vector<std::unique_ptr<ZezazLayer>> TweenPass::run(const std::vector<ZezazLayer *> &layers, SWFTimeline &timeline,
                                                        int frameCount) {
    _frameCount = frameCount;
    std::vector<std::unique_ptr<ZezazLayer>> result;
    for (ZezazLayer *layer : layers) {
        _sources.addObject(layer);
        result.push_back(std::make_unique<ZezazLayer>(layer->depth(), &timeline));
        _pool.addObject(result.back().get());
    }
    const size_t n = layers.size();
    for (size_t i = 0; i < n; i++) {
        _mapping.push_back(i);
        _position.push_back(i);
    }
    _open.assign(n, false);
    // Where each source's next key frame lies; the numbers only grow.
    std::vector<size_t> next(n, 0);
    std::vector<std::shared_ptr<ZezazFrame>> current(n);

    for (int f = 0; f < frameCount; f++) {
        for (size_t u = 0; u < n; u++) {
            _pool.setSelectableAtIndex(u, _open[u]);
            const auto &frames = layers[u]->frames();
            while (next[u] < frames.size() && frames[next[u]]->number() < f)
                next[u]++;
            current[u] = next[u] < frames.size() && frames[next[u]]->number() == f ? frames[next[u]] : nullptr;
            _sources.setSelectableAtIndex(u, current[u] != nullptr);
        }

        // Continuations on the layer the tween is on.
        for (size_t u = 0; u < n; u++) {
            if (!_pool.selectableAtIndex(u) || !current[u])
                continue;
            const size_t t = _mapping[u];
            ZezazLayer *target = _pool.objectAtIndex(t);
            switch (compareFrame(current[u], *target)) {
            case Continues:
                target->insertFrame(current[u], target->frames().size());
                _sources.setSelectableAtIndex(u, false);
                _pool.setSelectableAtIndex(t, false);
                break;
            case Ends:
                ended(*current[u], t);
                _pool.setSelectableAtIndex(t, false);
                break;
            case Unrelated:
                break;
            }
        }

        // Tweens that go on from another layer.
        if (f > 0)
            for (size_t v = 0; v < n; v++) {
                if (!_sources.selectableAtIndex(v) || !placement(*current[v]))
                    continue;
                for (size_t w = 0; w < n; w++) {
                    const size_t t = _position[w];
                    if (!_pool.selectableAtIndex(t))
                        continue;
                    ZezazLayer *target = _pool.objectAtIndex(t);
                    const Comparison comparison = compareFrame(current[v], *target);
                    if (comparison == Unrelated)
                        continue;
                    if (comparison == Continues) {
                        target->insertFrame(current[v], target->frames().size());
                        _sources.setSelectableAtIndex(v, false);
                    } else {
                        ended(*current[v], t);
                    }
                    _pool.setSelectableAtIndex(t, false);
                    follow(v, t);
                    if (comparison == Continues)
                        break;
                }
            }

        // Everything else stays with its source's layer.
        for (size_t u = 0; u < n; u++) {
            if (!_sources.selectableAtIndex(u))
                continue;
            const size_t t = _mapping[u];
            ZezazLayer *target = _pool.objectAtIndex(t);
            const std::shared_ptr<ZezazFrame> &frame = current[u];
            if (!holdsFrameNumbered(*target, f))
                target->insertFrame(frame, target->frames().size());
            if (f < frameCount - 1 && morph(*frame)) {
                setTween(*frame, OpenTween);
                _open[t] = true;
            }
            _sources.setSelectableAtIndex(u, false);
            _pool.setSelectableAtIndex(t, false);
        }
    }

    for (const auto &layer : result)
        resolve(*layer);
    for (size_t i = result.size(); i-- > 0;) {
        const auto &frames = result[i]->frames();
        const bool placed =
            std::any_of(frames.begin(), frames.end(), [&](const auto &frame) { return placement(*frame); });
        if (!placed && result.size() > 1 && result[i]->depth() < kSoundLayerFirst)
            result.erase(result.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return result;
}

} // namespace

Rect FLA::boundsOfShapeRecords(const std::vector<std::shared_ptr<ShapeRecord>> &records) {
    return TweenPass::boundsOfShapeRecords(records);
}

std::vector<std::unique_ptr<ZezazLayer>> FLA::sortShapeTween(const std::vector<ZezazLayer *> &layers,
                                                             SWFTimeline &timeline, int frameCount) {
    return TweenPass(*this, _tweenFrames).run(layers, timeline, frameCount);
}
