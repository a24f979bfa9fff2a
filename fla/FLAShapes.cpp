// Shapes of the page archive: style groups, the shape body with its edge chunks, and the morph record.
#include "fla/FLA.h"

#include "model/SWFMovie.h"
#include "model/TagCode.h"
#include "model/bitmaps/SWFImage.h"
#include "model/shapes/DefineMorphShape.h"
#include "model/shapes/ShapeRecord.h"
#include "model/shapes/ZezazShape.h"
#include "model/timeline/PlaceObject.h"

#include <algorithm>
#include <cmath>

namespace {

// Definition tag codes whose style indexes fit one byte in a chunk; named here until the model names them.

constexpr int kLinearGradient = 0x10;
constexpr int kRadialGradient = 0x12;
constexpr int kFocalGradient = 0x13;
constexpr int kFirstBitmapFill = 0x40;
constexpr int kLastBitmapFill = 0x43;
constexpr int kMaxStopsBefore8 = 8;

// Scales a 0 to 1 component to a byte, clamped at both ends. With rounding 0.5 gives 127.5 and so
// 128; without it the fraction is dropped and gives 127. The test is written as a negated "greater
// than" so that a NaN also ends up as 0 and never reaches the cast.
uint8_t colorByte(float component, bool round) {
    const float scaled = component * 255.0f;
    const float value = round ? std::floor(scaled + 0.5f) : std::trunc(scaled);
    if (!(value > 0))
        return 0;
    return value >= 255 ? 255 : static_cast<uint8_t>(value);
}

// Writes four bytes in the order red, green, blue, alpha. An absent colour repeats the missing
// byte in all four, alpha included, so 0xFF stands for opaque white and 0 for fully transparent
// black.
void appendColor(const std::optional<Color> &color, bool round, uint8_t missing, Bytes &data) {
    if (!color) {
        data.insert(data.end(), 4, missing);
        return;
    }
    for (float c : {color->red, color->green, color->blue, color->alpha})
        data.push_back(colorByte(c, round));
}

// Coordinates are 64-bit so that sums and differences of the records' int values, and their later
// scaling by 256, do not overflow.
struct Pair {
    int64_t x = 0;
    int64_t y = 0;
};

enum class Form { Short, Medium, Long };

// The larger of the two coordinates decides for both. The limits follow from the scaling in
// appendPair: 127 * 256 = 32512 and 16383 * 2 = 32766 still fit a signed 16-bit value, while 128 *
// 256 would not. Changing a limit or a factor means changing the other too.
Form formOf(Pair p) {
    auto within = [&](int64_t limit) { return std::abs(p.x) <= limit && std::abs(p.y) <= limit; };
    if (within(127))
        return Form::Short;
    if (within(16383))
        return Form::Medium;
    return Form::Long;
}

// The flag bits of a part in its form: move, control and end parts sit in successive bit pairs.
uint8_t formBits(Form form, int shift) {
    // No form maps to zero, so a zero bit pair can mean that the part is absent. A medium end
    // part, for example, is 0x03 shifted by 4, which is 0x30.
    const uint8_t bits = form == Form::Short ? 0x01 : form == Form::Medium ? 0x03 : 0x02;
    return static_cast<uint8_t>(bits << shift);
}

// Must pick the same form as the flag bits written earlier by appendChunk; both call formOf on the
// same pair for that reason. The pair (100, -3) is short and becomes 25600 and -768 in 16 bits
// each, while (200, 0) is medium and becomes 400 and 0.
void appendPair(Pair p, Bytes &data) {
    switch (formOf(p)) {
    case Form::Short:
        FLA::appendI16(static_cast<int>(p.x * 256), data);
        FLA::appendI16(static_cast<int>(p.y * 256), data);
        break;
    case Form::Medium:
        FLA::appendI16(static_cast<int>(p.x * 2), data);
        FLA::appendI16(static_cast<int>(p.y * 2), data);
        break;
    case Form::Long:
        FLA::appendI32(static_cast<int>(static_cast<uint32_t>(p.x * 256)), data);
        FLA::appendI32(static_cast<int>(static_cast<uint32_t>(p.y * 256)), data);
        break;
    }
}

// In the two-byte form the low byte comes first, and the second byte depends on the range: 0 is
// written as 00 00, 5 as 05 80 and 300 as 2C 01. The one-byte form keeps only the low byte, so the
// caller has to check the range first.
void appendStyleIndex(int index, bool oneByte, Bytes &data) {
    data.push_back(static_cast<uint8_t>(index));
    if (oneByte)
        return;
    data.push_back(index == 0 ? 0 : index <= 255 ? 0x80 : static_cast<uint8_t>(index >> 8));
}

// One edge chunk as it is collected.
struct Chunk {
    // Line, fill 0 and fill 1, in that order. The three are written together or not at all.
    std::optional<std::array<int, 3>> style;
    std::optional<Pair> move;
    std::optional<Pair> control;
    std::optional<Pair> end;
};

// Writes the flag byte first, then the parts in fixed order: styles, move, control, end. One-byte
// indexes are used only when the caller allows them and all three fit; a single index of 256 or
// more switches the whole chunk to two bytes each, and the flag changes from 0xC0 to 0x40 to say
// so. A lone straight edge of (100, 0) gives the flag 0x10 followed by 25600 and 0.
void appendChunk(const Chunk &chunk, bool oneByteStyles, Bytes &data) {
    const bool oneByte = oneByteStyles && (!chunk.style || std::all_of(chunk.style->begin(), chunk.style->end(),
                                                                       [](int i) { return i >= 0 && i <= 255; }));
    uint8_t flags = 0;
    if (chunk.move)
        flags |= formBits(formOf(*chunk.move), 0);
    if (chunk.control)
        flags |= formBits(formOf(*chunk.control), 2);
    if (chunk.end)
        flags |= formBits(formOf(*chunk.end), 4);
    if (chunk.style)
        flags |= oneByte ? 0xC0 : 0x40;
    // A chunk with no parts would read as the end of the edges.
    if (flags == 0)
        return;
    data.push_back(flags);
    if (chunk.style)
        for (int index : *chunk.style)
            appendStyleIndex(index, oneByte, data);
    for (const auto &part : {chunk.move, chunk.control, chunk.end})
        if (part)
            appendPair(*part, data);
}

// Adds an edge's parts to the chunk and moves the pen; false for a record that is no edge.
bool addEdge(const ShapeRecord &record, Pair &pen, Chunk &chunk) {
    // Both offsets of an edge count from its starting point. A zero-length edge still sets the end
    // part, which has nonzero flag bits, so it is written and matches the edge count.
    if (const auto *straight = dynamic_cast<const StraightEdgeRecord *>(&record)) {
        chunk.end = Pair{straight->deltaX(), straight->deltaY()};
    } else if (const auto *curved = dynamic_cast<const CurvedEdgeRecord *>(&record)) {
        chunk.control = Pair{curved->controlDeltaX(), curved->controlDeltaY()};
        // The record's anchor delta counts from the control point, so the two deltas are added to
        // get the end from the start: control (10, 0) and anchor (10, 20) give the end (20, 20).
        // Widening before the addition avoids int overflow.
        chunk.end = Pair{static_cast<int64_t>(curved->controlDeltaX()) + curved->anchorDeltaX(),
                         static_cast<int64_t>(curved->controlDeltaY()) + curved->anchorDeltaY()};
    } else {
        return false;
    }
    pen.x += chunk.end->x;
    pen.y += chunk.end->y;
    return true;
}

// Has to accept the same record types as addEdge: the edge count in the shape body comes from
// here, the edges themselves from there.
bool isEdge(const ShapeRecord &record) {
    return dynamic_cast<const StraightEdgeRecord *>(&record) || dynamic_cast<const CurvedEdgeRecord *>(&record);
}

bool bringsNewStyles(const ShapeRecord &record) {
    const auto *change = dynamic_cast<const StyleChangeRecord *>(&record);
    return change && change->stateNewStyles();
}

// Where a run of records leaves the pen, from where it starts.
Pair penAfter(const ShapeRecord &record, Pair pen) {
    // Despite their names, the move deltas of a style change are used as an absolute position, so
    // they replace the pen instead of being added to it. Edges are added to it through a scratch
    // chunk that is thrown away.
    if (const auto *change = dynamic_cast<const StyleChangeRecord *>(&record)) {
        if (change->stateMoveTo())
            return {change->moveDeltaX(), change->moveDeltaY()};
        return pen;
    }
    Chunk chunk;
    addEdge(record, pen, chunk);
    return pen;
}

// A copy of a new-styles record that opens its group: its selections, and a move-to to where the pen stands
// when it has none of its own, since the group's pen starts at the origin.
std::shared_ptr<StyleChangeRecord> groupOpening(const StyleChangeRecord &record, Pair pen, int fillOffset,
                                                int lineOffset) {
    // A new record is built so that the shape's own record, which is shared, stays unchanged. Its
    // style arrays are not copied; the caller passes them on separately.
    auto opening = std::make_shared<StyleChangeRecord>();
    opening->setStateNewStyles(true);
    opening->setStateMoveTo(true);
    // The pen is a 64-bit running sum and the record takes an int, hence the clamp.
    opening->setMoveDeltaX(record.stateMoveTo() ? record.moveDeltaX() : FLA::clampToInt(pen.x));
    opening->setMoveDeltaY(record.stateMoveTo() ? record.moveDeltaY() : FLA::clampToInt(pen.y));
    // Index 0 selects no style and must stay 0 whatever the offset. With an offset of 3, index 2
    // becomes 5.
    auto shifted = [](int index, int offset) { return index > 0 ? index + offset : index; };
    opening->setStateFillStyle0(record.stateFillStyle0());
    opening->setFillStyle0(shifted(record.fillStyle0(), fillOffset));
    opening->setStateFillStyle1(record.stateFillStyle1());
    opening->setFillStyle1(shifted(record.fillStyle1(), fillOffset));
    opening->setStateLineStyle(record.stateLineStyle());
    opening->setLineStyle(shifted(record.lineStyle(), lineOffset));
    return opening;
}

} // namespace

// Splits the records at each new-styles record, since style indexes there start again from 1.
// Without TWEEN every such record closes the current group and starts a separate shape body with
// its own style arrays. With TWEEN everything stays in one body: the arrays are joined and the
// indexes shifted to match. A null shape gives an empty body.
bool FLA::appendShape(const ZezazShape *shape, const PlaceObject *place, bool group, Bytes &data) {
    if (!shape) {
        appendShapeRecords({}, nullptr, nullptr, nullptr, data);
        return true;
    }
    if (group)
        data.insert(data.end(), {objectVersion(), static_cast<uint8_t>(TWEEN ? 1 : 0)});

    FillStyleList fills = shape->fillStyles().value_or(FillStyleList{});
    LineStyleList lines = shape->lineStyles().value_or(LineStyleList{});
    bool hasFills = shape->fillStyles().has_value();
    bool hasLines = shape->lineStyles().has_value();
    // A built shape's arrays already end with the arrays of its new-styles records: then they are not
    // appended again.
    FillStyleList laterFills;
    // These are gathered before the main loop because the index bases depend on whether the arrays
    // already contain them.
    LineStyleList laterLines;
    for (const auto &record : shape->shapeRecords())
        if (auto *change = dynamic_cast<StyleChangeRecord *>(record.get()); change && change->stateNewStyles()) {
            laterFills.insert(laterFills.end(), change->fillStyles().begin(), change->fillStyles().end());
            laterLines.insert(laterLines.end(), change->lineStyles().begin(), change->lineStyles().end());
        }
    // The elements are shared pointers, so this compares the identity of the style objects and not
    // their contents. An empty tail matches any list.
    auto endsWith = [](const auto &list, const auto &tail) {
        return list.size() >= tail.size() && std::equal(tail.begin(), tail.end(), list.end() - tail.size());
    };
    const bool appended =
        (!laterFills.empty() || !laterLines.empty()) && endsWith(fills, laterFills) && endsWith(lines, laterLines);
    // The base is the number of styles that come before those of the next new-styles record. With
    // 5 fills of which the last 2 came from such a record, the base is 3, and that record's fill 1
    // becomes 4.
    size_t fillBase = appended ? fills.size() - laterFills.size() : fills.size();
    size_t lineBase = appended ? lines.size() - laterLines.size() : lines.size();

    ShapeRecordList records;
    bool newStyles = false;
    // Counts the groups already written. The first body is preceded by two zero bytes, each later
    // one by a class header and four bytes.
    int closed = 0;
    Pair pen;
    for (const auto &record : shape->shapeRecords()) {
        auto *change = dynamic_cast<StyleChangeRecord *>(record.get());
        if (change && change->stateNewStyles()) {
            MASKCOUNT++;
            newStyles = true;
            const FillStyleList &changeFills = change->fillStyles();
            const LineStyleList &changeLines = change->lineStyles();
            if (!TWEEN) {
                if (closed == 0) {
                    appendI16(0, data);
                } else {
                    appendCPicHeader(PictureClass::Shape, data);
                    data.insert(data.end(), {objectVersion(), 0, 0, 0});
                }
                // The finished group must be written before fills, lines and records are replaced,
                // because its indexes refer to the old arrays and the call takes pointers to them.
                appendShapeRecords(records, hasFills ? &fills : nullptr, hasLines ? &lines : nullptr, place, data);
                closed++;
                records.clear();
                fills = changeFills;
                lines = changeLines;
                hasFills = hasLines = true;
                records.push_back(groupOpening(*change, pen, 0, 0));
            } else {
                // The opening record takes the bases as they stand before this record's own styles
                // are counted. They grow afterwards even when nothing is inserted, so that the
                // next group starts behind these styles.
                records.push_back(groupOpening(*change, pen, static_cast<int>(fillBase), static_cast<int>(lineBase)));
                if (!appended) {
                    fills.insert(fills.end(), changeFills.begin(), changeFills.end());
                    lines.insert(lines.end(), changeLines.begin(), changeLines.end());
                }
                fillBase += changeFills.size();
                lineBase += changeLines.size();
                hasFills = hasLines = true;
            }
        } else {
            records.push_back(record);
        }
        // Follows the original record, not the rebuilt one, and runs last so that groupOpening
        // sees the pen as it was before this record. The position carries on across groups.
        pen = penAfter(*record, pen);
    }
    // With TWEEN no group has been closed, so the single body takes the two zero bytes. The last
    // body is written even when the shape has no records.
    if (newStyles && !records.empty() && closed > 0) {
        appendCPicHeader(PictureClass::Shape, data);
        data.insert(data.end(), {objectVersion(), 0, 0, 0});
    } else {
        appendI16(0, data);
    }
    appendShapeRecords(records, hasFills ? &fills : nullptr, hasLines ? &lines : nullptr, place, data);
    return true;
}

// Colour, type and a zero byte are common to all fills; gradients add a matrix and stops, bitmaps
// a matrix and a media number. The morph flag truncates colours instead of rounding them and
// leaves out the version 8 bytes.
void FLA::appendFillStyle(const FillStyle &fill, bool morph, Bytes &data) {
    int type = fill.type();
    if (type == kFocalGradient) {
        _warnings.addWarning("Focal points of radial gradients were left out: the gradients are plain radial.");
        type = kRadialGradient;
    }
    appendColor(fill.color(), !morph, 0xFF, data);
    data.push_back(static_cast<uint8_t>(type));
    data.push_back(0);
    const AffineTransform transform = fill.transform().value_or(AffineTransform());
    if (type == kLinearGradient || type == kRadialGradient) {
        appendMatrix(transform, data);
        const Gradient *gradient = fill.gradient();
        // Takes the smaller of the declared count and the records present, with a negative count
        // treated as 0, so the loop below cannot index past the end. A missing gradient still
        // writes its count byte, as 0.
        size_t n =
            gradient ? std::min<size_t>(std::max(gradient->numGradients(), 0), gradient->gradientRecords().size()) : 0;
        if (_version < 8 && n > kMaxStopsBefore8) {
            _warnings.addWarning("Gradients with more than 8 colours were cut to their first 8: this document "
                                 "version holds no more.");
            n = kMaxStopsBefore8;
        }
        data.push_back(static_cast<uint8_t>(n));
        if (_version == 8 && !morph)
            data.insert(data.end(), 8, 0);
        for (size_t i = 0; i < n; i++) {
            const GradientRecord &record = gradient->gradientRecords()[i];
            data.push_back(static_cast<uint8_t>(record.ratio()));
            appendColor(record.color(), !morph, 0, data);
        }
    } else if (type >= kFirstBitmapFill && type <= kLastBitmapFill) {
        AffineTransformStruct s = transform.transformStruct();
        if (!morph) {
            // The model keeps the bitmap's scale and rotation divided by 20.
            s.m11 *= 20;
            s.m12 *= 20;
            s.m21 *= 20;
            s.m22 *= 20;
        }
        appendMatrix(AffineTransform(s), data);
        const SWFTag *bitmap = _movie ? _movie->definitionWithID(fill.bitmapId()) : nullptr;
        // A dynamic_cast of a null pointer gives null, so a missing movie, a missing definition
        // and one that is no image all write 0.
        appendI16(dynamic_cast<const SWFImage *>(bitmap) ? mediaNumber(bitmap) : 0, data);
    }
}

// A missing colour becomes transparent here, unlike the opaque white of a fill. Version 8 shapes
// carry twelve further bytes per line, morph lines do not.
void FLA::appendLineStyle(const LineStyle &line, bool morph, Bytes &data) const {
    appendColor(line.color(), !morph, 0, data);
    appendI16(line.width(), data);
    data.insert(data.end(), 4, 0);
    if (_version == 8 && !morph)
        data.insert(data.end(), {0, 0, 1, 1, 0, 3, 0, 0, 0, 0xFF, 0, 0});
}

void FLA::appendShapeRecords(const std::vector<std::shared_ptr<ShapeRecord>> &records,
                             const std::vector<std::shared_ptr<FillStyle>> *fillStyles,
                             const std::vector<std::shared_ptr<LineStyle>> *lineStyles, const PlaceObject *place,
                             Bytes &data) {
    appendCommonFields(static_cast<int>(0x80000000u), static_cast<int>(0x80000000u), _version == 8 ? 3 : 2,
                       place ? place->transform() : std::nullopt, data);
    data.push_back(5);
    // Counts edges and not chunks: a style change joined with its edge counts once, and a chunk
    // that only moves the pen does not count.
    const auto edges = std::count_if(records.begin(), records.end(), [](const auto &r) { return isEdge(*r); });
    appendI32(static_cast<int>(edges), data);
    appendI16(fillStyles ? static_cast<int>(fillStyles->size()) : 0, data);
    if (fillStyles)
        for (const auto &fill : *fillStyles)
            appendFillStyle(*fill, false, data);
    appendI16(lineStyles ? static_cast<int>(lineStyles->size()) : 0, data);
    if (lineStyles)
        for (const auto &line : *lineStyles)
            appendLineStyle(*line, false, data);

    // Without an edge no chunks are written at all, even if the records select styles or move the
    // pen.
    if (edges > 0) {
        const SWFTag *definition = place && _movie ? _movie->definitionWithID(place->characterId()) : nullptr;
        const bool oneByte = definition && (definition->type() == TagCode::DefineShape ||
                                            definition->type() == TagCode::DefineMorphShape);
        Pair pen;
        std::array<int, 3> styles{}; // line, fill 0, fill 1
        for (size_t i = 0; i < records.size(); i++) {
            Chunk chunk;
            const auto *change = dynamic_cast<const StyleChangeRecord *>(records[i].get());
            if (!change) {
                if (addEdge(*records[i], pen, chunk))
                    appendChunk(chunk, oneByte, data);
                continue;
            }
            if (change->stateLineStyle() || change->stateFillStyle0() || change->stateFillStyle1()) {
                if (change->stateLineStyle())
                    styles[0] = change->lineStyle();
                if (change->stateFillStyle0())
                    styles[1] = change->fillStyle0();
                if (change->stateFillStyle1())
                    styles[2] = change->fillStyle1();
                chunk.style = styles;
            }
            if (change->stateMoveTo()) {
                // The record holds a position and the chunk an offset from the pen: with the pen
                // at (100, 50), a move to (120, 50) is written as (20, 0). The pen must be set
                // afterwards, before a joined edge advances it.
                chunk.move = Pair{change->moveDeltaX() - pen.x, change->moveDeltaY() - pen.y};
                pen = {change->moveDeltaX(), change->moveDeltaY()};
            }
            // The record after a style change joins its chunk when it is an edge and is passed over when it is
            // another plain style change; a group's opening record is always taken.
            if (i + 1 < records.size() && !bringsNewStyles(*records[i + 1])) {
                // Advancing the index here consumes the record, so the loop does not write a
                // joined edge a second time.
                i++;
                addEdge(*records[i], pen, chunk);
            }
            appendChunk(chunk, oneByte, data);
        }
    }
    // A zero where a flag byte would stand ends the chunks. It is written for an empty body as
    // well.
    data.push_back(0);
    appendI32(0, data);
}

// Writes fixed header bytes and the fill and line styles of the start shape only; no edges are
// written here. Passing true for morph selects the shorter style layout, which has to stay the
// same for fills and lines.
void FLA::appendCPicMorphShape(const DefineMorphShape &morph, const PlaceObject *, Bytes &data) {
    data.insert(data.end(), {0x02, 0x00});
    data.push_back(2);
    appendMatrix(AffineTransform(), data);
    appendMatrix(AffineTransform(), data);
    data.insert(data.end(), 8, 0);
    CPICCOUNT++;
    data.insert(data.end(), {0, 0, 0, 0});
    const ZezazShape &start = morph.startShape();
    const auto &fills = start.fillStyles();
    appendI16(fills ? static_cast<int>(fills->size()) : 0, data);
    if (fills)
        for (const auto &fill : *fills)
            appendFillStyle(*fill, true, data);
    const auto &lines = start.lineStyles();
    appendI16(lines ? static_cast<int>(lines->size()) : 0, data);
    if (lines)
        for (const auto &line : *lines)
            appendLineStyle(*line, true, data);
    data.insert(data.end(), 6, 0);
    appendString(std::nullopt, StringEncoding::ASCII, data);
    data.insert(data.end(), {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // Version 8 adds eight more bytes, which must come before the class reference.
    if (_version == 8)
        data.insert(data.end(), {1, 0, 0, 0, 0, 0, 0, 0});
    appendClassReference(5, data);
    data.insert(data.end(), {objectVersion(), 0});
}
