// Which picture objects stand for a key frame's placement, and the graphic symbols of transformed shapes
// and texts.
#include "fla/FLA.h"
#include "fla/GraphicSymbol.h"

#include "model/ImportAssets.h"
#include "model/SWFMovie.h"
#include "model/bitmaps/SWFImage.h"
#include "model/buttons/DefineButton.h"
#include "model/shapes/DefineMorphShape.h"
#include "model/shapes/DefineShape.h"
#include "model/text/DefineEditText.h"
#include "model/text/DefineText.h"
#include "model/timeline/DefineSprite.h"
#include "model/timeline/PlaceObject.h"
#include "model/video/DefineQuicktime.h"
#include "model/video/DefineVideoStream.h"

#include <algorithm>

namespace {

// Fills of these two types do not paint a region in the output: styleGroups takes them off the
// edges, and appendShapePlacement writes the bitmap as an object of its own.
constexpr int kClippedBitmap = 0x41;
constexpr int kClippedBitmapUnsmoothed = 0x43;

bool isClippedBitmap(const FillStyle &fill) {
    return fill.type() == kClippedBitmap || fill.type() == kClippedBitmapUnsmoothed;
}

// A null definition fails all three casts, so a placement whose character is unknown is never
// wrapped.
bool isWrappable(const SWFTag *definition) {
    return dynamic_cast<const DefineShape *>(definition) || dynamic_cast<const DefineText *>(definition) ||
           dynamic_cast<const DefineEditText *>(definition);
}

// A missing colour transform and an identity one count alike as no transform.
bool hasColorTransform(const PlaceObject &place) {
    return place.colorTransform() && !place.colorTransform()->isIdentity();
}

bool isTransformed(const PlaceObject &place) {
    return hasColorTransform(place) || (place.transform() && !place.transform()->isIdentity());
}

// Scripts reach an edit text by its instance name, which an instance of a graphic symbol does not carry: such a
// text stays on its page with its matrix.
bool isNamedEditText(const SWFTag *definition, const PlaceObject &place) {
    const std::optional<std::string> name = FLA::instanceName(place);
    return name && !name->empty() && dynamic_cast<const DefineEditText *>(definition);
}

// Asked twice for the same placement: by addGraphicSymbols while the library is built and by
// appendObjectOnFrame while the frame is written. Keep one test for both. Should the writer say
// yes where the collector said no, the lookup finds no symbol and the definition is placed
// directly.
bool needsGraphicSymbol(const SWFTag *definition, const PlaceObject &place) {
    return isWrappable(definition) && isTransformed(place) && !isNamedEditText(definition, place);
}

// Positions are sums of many int deltas, so they are kept in 64 bits and clamped to int only when
// they go into a record.
struct Point64 {
    int64_t x = 0;
    int64_t y = 0;
    friend bool operator==(const Point64 &, const Point64 &) = default;
};

// One style group of a placed shape: its records and the styles they select, by identity.
struct StyleGroup {
    ShapeRecordList records;
    FillStyleList fills;
    LineStyleList lines;
};

// Turns a 1-based index into the shape's list into a 1-based index into the group's list, adding
// the style on first use. Choosing styles 5, 2 and 5 again gives 1, 2 and 1, and the group holds
// just those two. Zero, a negative index, one past the end or a missing list gives 0, which means
// no style, and leaves *selected null. Otherwise *selected points into the group's vector, so it
// must be used before the next style is added.
template <typename Style>
int selectStyle(int index, const std::vector<std::shared_ptr<Style>> *source,
                std::vector<std::shared_ptr<Style>> &group, const std::shared_ptr<Style> **selected) {
    *selected = nullptr;
    if (index <= 0 || !source || static_cast<size_t>(index) > source->size())
        return 0;
    const auto &style = (*source)[static_cast<size_t>(index - 1)];
    // The shared pointers are compared, not the styles' contents: two equal styles held as
    // separate objects stay two entries.
    auto it = std::find(group.begin(), group.end(), style);
    if (it == group.end()) {
        group.push_back(style);
        it = group.end() - 1;
    }
    *selected = &*it;
    return static_cast<int>(it - group.begin()) + 1;
}

// Splits a shape wherever a record brings new style lists, since style indices count from 1 again
// there. The result has one group more than there are such records, so a plain shape gives one
// group and an empty shape gives one empty group. Groups keep the order of the shape, which
// tweenMark's newStylesIndex relies on. Edges drawn with no fill and no line are left out.
std::vector<StyleGroup> styleGroups(const ZezazShape &shape) {
    std::vector<StyleGroup> groups(1);
    const FillStyleList *fills = shape.fillStyles() ? &*shape.fillStyles() : nullptr;
    const LineStyleList *lines = shape.lineStyles() ? &*shape.lineStyles() : nullptr;
    int f0 = 0, f1 = 0, l = 0;
    // Where the pen stands in the shape, and where the records kept so far leave it: a kept style change
    // moves to the shape's pen when dropped edges left them apart.
    Point64 pen, written;
    for (const auto &record : shape.shapeRecords()) {
        // The pen follows dropped edges too, because later edges are relative to where the shape
        // really stands. A curve's anchor is relative to its control point, so both deltas are
        // added; the first is widened so that the sum cannot overflow int.
        if (const auto *straight = dynamic_cast<const StraightEdgeRecord *>(record.get())) {
            pen.x += straight->deltaX();
            pen.y += straight->deltaY();
        } else if (const auto *curved = dynamic_cast<const CurvedEdgeRecord *>(record.get())) {
            pen.x += static_cast<int64_t>(curved->controlDeltaX()) + curved->anchorDeltaX();
            pen.y += static_cast<int64_t>(curved->controlDeltaY()) + curved->anchorDeltaY();
        }
        auto *change = dynamic_cast<StyleChangeRecord *>(record.get());
        if (!change) {
            // An edge with no style on either side and no line would be invisible, so it is not
            // kept. Then written stays behind pen, and the next kept style change makes up the
            // difference.
            if (f0 != 0 || f1 != 0 || l != 0) {
                groups.back().records.push_back(record);
                written = pen;
            }
            continue;
        }
        // A fresh record is filled in rather than the source changed, as the indices are
        // renumbered for the group and the movie's shape must stay as it is.
        auto n = std::make_shared<StyleChangeRecord>();
        if (change->stateNewStyles()) {
            fills = &change->fillStyles();
            lines = &change->lineStyles();
            groups.emplace_back();
            // The first record of a group sets all three styles explicitly and moves to the pen,
            // so that nothing carries over from the group before. Where the source record has its
            // own move or styles, the steps below overwrite these values.
            n->setStateNewStyles(true);
            n->setStateFillStyle0(true);
            n->setStateFillStyle1(true);
            n->setStateLineStyle(true);
            n->setStateMoveTo(true);
            n->setMoveDeltaX(FLA::clampToInt(pen.x));
            n->setMoveDeltaY(FLA::clampToInt(pen.y));
            f0 = f1 = l = 0;
        }
        // A move gives a position from the shape's origin, not from the pen, so the pen is
        // replaced and not added to.
        if (change->stateMoveTo()) {
            pen = {change->moveDeltaX(), change->moveDeltaY()};
            n->setStateMoveTo(true);
            n->setMoveDeltaX(change->moveDeltaX());
            n->setMoveDeltaY(change->moveDeltaY());
        }
        StyleGroup &group = groups.back();
        const std::shared_ptr<FillStyle> *fill = nullptr;
        if (change->stateFillStyle0()) {
            f0 = selectStyle(change->fillStyle0(), fills, group.fills, &fill);
            // The bitmap stays in group.fills, where appendShapePlacement looks for it, but the
            // edges get fill 0. A group whose edges have no other style therefore ends up with a
            // fill and no records.
            if (fill && isClippedBitmap(**fill))
                f0 = 0;
            n->setStateFillStyle0(true);
            n->setFillStyle0(f0);
        }
        if (change->stateFillStyle1()) {
            f1 = selectStyle(change->fillStyle1(), fills, group.fills, &fill);
            if (fill && isClippedBitmap(**fill))
                f1 = 0;
            n->setStateFillStyle1(true);
            n->setFillStyle1(f1);
        }
        if (change->stateLineStyle()) {
            const std::shared_ptr<LineStyle> *line = nullptr;
            l = selectStyle(change->lineStyle(), lines, group.lines, &line);
            n->setStateLineStyle(true);
            n->setLineStyle(l);
        }
        // Say a kept edge ends at (100, 0), the next change clears all styles and an edge of (50,
        // 0) follows. Both are dropped, with pen at (150, 0) and written at (100, 0). A later
        // change that selects fill 1 without a move then gets a move to (150, 0); without it the
        // following edges would start 50 units too far left.
        if (f0 != 0 || f1 != 0 || l != 0) {
            if (!n->stateMoveTo() && !(pen == written)) {
                n->setStateMoveTo(true);
                n->setMoveDeltaX(FLA::clampToInt(pen.x));
                n->setMoveDeltaY(FLA::clampToInt(pen.y));
            }
            group.records.push_back(n);
            written = pen;
        }
    }
    return groups;
}

// Compares record k of a contour with record k of its possible repeat. Style changes match only at
// the head of the run, and only if the repeat, b, has no move of its own; their styles may differ,
// since normalisedShape merges them. Edges must agree in all their deltas, and a straight edge
// never equals a curve.
bool sameRecord(const ShapeRecord &a, const ShapeRecord &b, size_t k) {
    if (dynamic_cast<const StyleChangeRecord *>(&a)) {
        const auto *sb = dynamic_cast<const StyleChangeRecord *>(&b);
        return sb && k == 0 && !sb->stateMoveTo();
    }
    if (const auto *ea = dynamic_cast<const StraightEdgeRecord *>(&a)) {
        const auto *eb = dynamic_cast<const StraightEdgeRecord *>(&b);
        return eb && ea->deltaX() == eb->deltaX() && ea->deltaY() == eb->deltaY();
    }
    if (const auto *ca = dynamic_cast<const CurvedEdgeRecord *>(&a)) {
        const auto *cb = dynamic_cast<const CurvedEdgeRecord *>(&b);
        return cb && ca->controlDeltaX() == cb->controlDeltaX() && ca->controlDeltaY() == cb->controlDeltaY() &&
               ca->anchorDeltaX() == cb->anchorDeltaX() && ca->anchorDeltaY() == cb->anchorDeltaY();
    }
    return false;
}

// The start shape of a shape tween: visible lines only, each contour once, fill sides exchanged.
std::unique_ptr<ZezazShape> normalisedShape(const ZezazShape &start) {
    auto shape = std::make_unique<ZezazShape>(true, true);
    if (start.fillStyles())
        for (const auto &fill : *start.fillStyles())
            shape->addFillStyle(fill);
    if (start.lineStyles())
        for (const auto &line : *start.lineStyles())
            if (line->width() > 0)
                shape->addLineStyle(line);
    const auto lineCount = static_cast<int64_t>(shape->lineStyles()->size());
    const auto fillCount = static_cast<int64_t>(shape->fillStyles()->size());
    // Style indices are 1-based, so 0 does not fit. With two lines in the copied list, 1 and 2 fit
    // and 3 does not.
    auto fitting = [](int64_t index, int64_t count) { return index >= 1 && index <= count; };

    const ShapeRecordList &records = start.shapeRecords();
    // State of the contour last copied: pending is its style change in the new shape, p the
    // position of its head in the source, and c the length of the run that a repeat has to match.
    // An empty p means that the next style change starts a contour without being compared.
    std::shared_ptr<StyleChangeRecord> pending;
    std::optional<size_t> p;
    size_t c = 0;
    auto make = [&](const StyleChangeRecord &r) {
        pending = std::make_shared<StyleChangeRecord>();
        if (r.stateMoveTo()) {
            pending->setStateMoveTo(true);
            pending->setMoveDeltaX(r.moveDeltaX());
            pending->setMoveDeltaY(r.moveDeltaY());
        }
        if (r.stateLineStyle() && fitting(r.lineStyle(), lineCount)) {
            pending->setStateLineStyle(true);
            pending->setLineStyle(r.lineStyle());
        }
        if (r.stateFillStyle0()) {
            pending->setStateFillStyle1(true);
            pending->setFillStyle1(r.fillStyle0());
        }
        if (r.stateFillStyle1()) {
            pending->setStateFillStyle0(true);
            pending->setFillStyle0(r.fillStyle1());
        }
        // Merging a repeat edits this record through pending after it was added, so the shape has
        // to share the record and not hold a copy.
        shape->addShapeRecord(pending);
    };
    for (size_t i = 0; i < records.size(); i++) {
        const auto *r = dynamic_cast<const StyleChangeRecord *>(records[i].get());
        if (!r) {
            // Edges are copied at once. Those of a repeat never get here, as the loop jumps over
            // them once the repeat is recognised.
            shape->addShapeRecord(records[i]);
            c++;
            continue;
        }
        if (!p) {
            c++;
            make(*r);
            p = i;
            continue;
        }
        // All c records must match, and a run that would pass the end of the list fails. Take a
        // change with four edges at 0 to 4 and a repeat at 5 to 9: at i = 5, c is 5 and records 0
        // to 4 are compared with 5 to 9.
        bool matches = c > 0;
        for (size_t k = 0; matches && k < c; k++)
            matches =
                *p + k < records.size() && i + k < records.size() && sameRecord(*records[*p + k], *records[i + k], k);
        if (!matches) {
            c = 1;
            make(*r);
            p = i;
            continue;
        }
        if (r->stateLineStyle()) {
            const int64_t l = static_cast<int64_t>(pending->lineStyle()) + r->lineStyle();
            if (fitting(l, lineCount)) {
                pending->setStateLineStyle(true);
                pending->setLineStyle(static_cast<int>(l));
            }
        }
        // A sum past the fills selects nothing, as for lines.
        if (r->stateFillStyle0()) {
            const int64_t f = static_cast<int64_t>(pending->fillStyle0()) + r->fillStyle0();
            pending->setStateFillStyle1(true);
            pending->setFillStyle1(f <= fillCount ? static_cast<int>(f) : 0);
        }
        if (r->stateFillStyle1()) {
            const int64_t f = static_cast<int64_t>(pending->fillStyle1()) + r->fillStyle1();
            pending->setStateFillStyle0(true);
            pending->setFillStyle0(f <= fillCount ? static_cast<int>(f) : 0);
        }
        // Jumps to the last record of the repeat, and the loop's own step goes past it: from i = 5
        // with c = 5 to 9, then 10. Clearing p ends the pair, so a third pass over the same
        // contour would be copied as a new one.
        i += c - 1;
        p.reset();
        c = 0;
    }
    return shape;
}

} // namespace

// Finds the wrapper by the address of the wrapped definition, not by its ID; null means that there
// is none yet.
GraphicSymbol *FLA::graphicSymbolWithSymbol(const SWFTag *symbol) const {
    const auto &graphics = _symbolIndex.of(_symLib).graphicSymbols;
    auto it = graphics.find(symbol);
    return it == graphics.end() ? nullptr : it->second;
}

// Must run for a timeline before its frames are written, as the writer only looks symbols up and
// creates none. A definition gets one symbol however often it is placed transformed: the matrix
// and colours belong to the instance. The layers are walked from the last to the first, which sets
// the order in which symbols enter the library.
void FLA::addGraphicSymbols(SWFTimeline &timeline) {
    if (!_movie)
        return;
    const auto &layers = timeline.sortedLayers();
    for (auto it = layers.rbegin(); it != layers.rend(); ++it)
        for (const auto &frame : (*it)->frames()) {
            const auto *place = dynamic_cast<const PlaceObject *>(frame->object().get());
            if (!place)
                continue;
            const auto &library = _movie->library();
            auto entry = library.find(place->characterId());
            if (entry == library.end() || !needsGraphicSymbol(entry->second.get(), *place) ||
                graphicSymbolWithSymbol(entry->second.get()))
                continue;
            addToSymLib(GraphicSymbol::graphicSymbolWithSymbol(entry->second));
        }
}

// Ends a picture object or a frame: a 16-bit 0 where a further child would stand, then an empty
// shape. A frame without a picture consists of this alone.
void FLA::appendFrameClose(Bytes &data) {
    appendI16(0, data);
    appendShape(nullptr, nullptr, true, data);
}

// Writes the picture objects of one key frame and then the frame's close. Frames with no
// placement, an unknown character or a definition that is no picture still get the close, so the
// stream stays well formed. The flag is used for texts alone.
void FLA::appendObjectOnFrame(const ZezazFrame &frame, bool flag, Bytes &data) {
    const auto *place = dynamic_cast<const PlaceObject *>(frame.object().get());
    if (!place) {
        appendFrameClose(data);
        return;
    }
    MASKCOUNT++;
    const SWFTag *definition = _movie ? _movie->definitionWithID(place->characterId()) : nullptr;
    // While TWEEN is set the shape itself is written, not an instance of its symbol.
    // appendMorphPlacement sets it, and appendShapePlacement clears it once the shape is out.
    if (!TWEEN && needsGraphicSymbol(definition, *place))
        if (GraphicSymbol *graphic = graphicSymbolWithSymbol(definition))
            definition = graphic;
    if (!definition) {
        appendFrameClose(data);
        return;
    }
    if (dynamic_cast<const DefineShape *>(definition)) {
        // typeid dereferences the definition, so the null test above has to come first. It matches
        // the exact class; a derived class would go on to the tests below.
        appendShapePlacement(frame, definition, *place, data);
    } else if (typeid(*definition) == typeid(DefineMorphShape)) {
        appendMorphPlacement(frame, static_cast<const DefineMorphShape &>(*definition), *place, data);
    } else if (dynamic_cast<const DefineSprite *>(definition) || dynamic_cast<const ImportAssets *>(definition)) {
        appendCPicHeader(PictureClass::Sprite, data);
        appendCPicSprite(definition, *place, data);
        appendFrameClose(data);
    } else if (const auto *button = dynamic_cast<const DefineButton *>(definition)) {
        appendCPicHeader(PictureClass::Button, data);
        appendCPicButton(*button, *place, data);
        appendFrameClose(data);
    } else if (dynamic_cast<const DefineEditText *>(definition) ||
               (dynamic_cast<const DefineText *>(definition) && !_preferences.convertStaticTextToShape)) {
        appendCPicHeader(PictureClass::Text, data);
        appendCPicText(definition, *place, flag, data);
        appendFrameClose(data);
        if (isNamedEditText(definition, *place) && hasColorTransform(*place))
            _warnings.addWarning("Colour transforms of named edit texts were left out: texts on a page have none.");
    } else if (const auto *graphic = dynamic_cast<const GraphicSymbol *>(definition)) {
        appendCPicHeader(PictureClass::Symbol, data);
        appendCPicSymbol(*graphic, *place, data);
        appendFrameClose(data);
    } else if (dynamic_cast<const DefineQuicktime *>(definition)) {
        appendCPicHeader(PictureClass::Video, data);
        appendCPicVideo(*place, data);
        appendFrameClose(data);
    } else if (dynamic_cast<const DefineVideoStream *>(definition)) {
        appendCPicHeader(PictureClass::VideoStream, data);
        appendCPicVideoStream(*place, data);
        appendFrameClose(data);
    } else if (const auto *text = dynamic_cast<const DefineText *>(definition);
               text && _preferences.convertStaticTextToShape) {
        appendTextShapes(*text, *place, data);
        appendFrameClose(data);
    } else {
        // A font, a bitmap, a sound or the movie itself is no picture object.
        appendFrameClose(data);
    }
}

// Writes one Shape object per style group, or a Shape object around a Bitmap object where the
// group's first fill is a clipped bitmap. MASKCOUNT rises once per picture header: the caller has
// counted the first, so later ones are counted here. A bitmap group followed by a plain one has
// three headers, and the count goes up by 1 in the caller and by 2 here.
void FLA::appendShapePlacement(const ZezazFrame &frame, const SWFTag *definition, const PlaceObject &place,
                               Bytes &data) {
    const ZezazShape *shape = static_cast<const DefineShape *>(definition)->shape();
    std::vector<StyleGroup> groups = shape ? styleGroups(*shape) : std::vector<StyleGroup>(1);
    // The index is 1-based: 2 of three groups writes the second alone, and 0 writes them all.
    const int n = tweenMark(&frame).newStylesIndex;
    // An index past the groups is read as all of them.
    if (n > 0 && static_cast<size_t>(n) <= groups.size())
        groups = {groups[static_cast<size_t>(n - 1)]};
    // Built before TWEEN is cleared at the end, so all groups of this placement carry the same
    // tween byte.
    const uint8_t header[] = {objectVersion(), static_cast<uint8_t>(TWEEN ? 1 : 0)};
    int written = 0;
    for (const StyleGroup &group : groups) {
        if (!group.fills.empty() && isClippedBitmap(*group.fills.front())) {
            const FillStyle &fill = *group.fills.front();
            const auto *image =
                _movie ? dynamic_cast<const SWFImage *>(_movie->definitionWithID(fill.bitmapId())) : nullptr;
            // A fill whose bitmap is not in the library writes nothing and leaves written and
            // MASKCOUNT alone, so the next group still counts as the first.
            if (!image)
                continue;
            appendCPicHeader(PictureClass::Shape, data);
            data.insert(data.end(), std::begin(header), std::end(header));
            if (written > 0)
                MASKCOUNT++;
            appendCPicHeader(PictureClass::Bitmap, data);
            // The fill's matrix places the bitmap within the shape and the placement's matrix
            // places the shape on the page, so both are needed now that the bitmap stands as an
            // object.
            AffineTransform matrix = place.transform().value_or(AffineTransform());
            if (fill.transform())
                matrix.prependTransform(*fill.transform());
            appendCPicBitmap(image, matrix, data);
            written++;
            MASKCOUNT++;
            // Closes the Shape object around the bitmap, giving it the 0 and the shape part that a
            // plain group writes itself. The frame has its own close after the loop.
            appendFrameClose(data);
            continue;
        }
        if (written > 0)
            MASKCOUNT++;
        appendCPicHeader(PictureClass::Shape, data);
        data.insert(data.end(), std::begin(header), std::end(header));
        appendI16(0, data);
        appendShapeRecords(group.records, &group.fills, &group.lines, &place, data);
        written++;
    }
    appendFrameClose(data);
    TWEEN = false;
}

// With shape tweens turned off, the start shape is written as an ordinary still shape and the
// tween state is not touched. Otherwise TWEEN is left set on return for the shape placement that
// follows.
void FLA::appendMorphPlacement(const ZezazFrame &frame, const DefineMorphShape &morph, const PlaceObject &place,
                               Bytes &data) {
    const ZezazShape &start = morph.startShape();
    if (!_preferences.enableShapeTween) {
        appendCPicHeader(PictureClass::Shape, data);
        appendShape(&start, &place, true, data);
        appendFrameClose(data);
        return;
    }
    SHAPETWEEN = true;
    TWEEN = true;
    // Only a frame with tween mark 0 opens the Shape object and closes the frame. For other marks
    // just the shape data is appended, so the header and the close must stay under the same
    // condition.
    const bool first = tweenMark(&frame).tween == 0;
    if (first)
        appendCPicHeader(PictureClass::Shape, data);
    const auto normalised = normalisedShape(start);
    appendShape(normalised.get(), &place, first, data);
    if (first)
        appendFrameClose(data);
}
