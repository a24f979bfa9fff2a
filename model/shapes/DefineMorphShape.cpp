/*
 * Parses a morph tag into two parallel shapes in one pass over the body, with a single seek.
 * Bounds come first, then the fill and line styles, whose start and end halves lie interleaved in
 * the data and are added to both shapes together, so that one index picks matching styles in each.
 * The shape records come last, the start shape's before the end shape's. readMorphFillPair serves
 * both plain fills and the fills of extended lines.
 */
#include "model/shapes/DefineMorphShape.h"

#include "model/TagCode.h"
#include "model/shapes/LineStyle.h"

DefineMorphShape::DefineMorphShape(int type, int version, SWFData &data)
    : SWFSymbol(type, version, data), _startShape(std::make_unique<ZezazShape>(true, true)),
      _endShape(std::make_unique<ZezazShape>(true, true)) {
    if (type == TagCode::DefineMorphShape || type == TagCode::DefineMorphShape2)
        _minimumFileFormat = tagMinimumVersion(type);
    // Both shapes must exist by now, since the load fills them in place. For a type other than the
    // two morph codes it returns before reading, and they stay as constructed.
    loadDataRepresentation(data);
}

void DefineMorphShape::loadDataRepresentation(SWFData &data) {
    if (_type != TagCode::DefineMorphShape && _type != TagCode::DefineMorphShape2)
        return;
    _ID = data.readUI16();
    _startShape->setBounds(data.readRect());
    _endShape->setBounds(data.readRect());
    if (_type == TagCode::DefineMorphShape2) {
        _startShape->setEdgeBounds(data.readRect());
        _endShape->setEdgeBounds(data.readRect());
        // These eight bits make one byte whose values are dropped; reading them brings the cursor
        // to the offset field.
        data.readUBits(6);
        data.readUBits(1);
        data.readUBits(1);
    }
    _bounds = _startShape->bounds().unionWith(_endShape->bounds());
    _offset = data.readUI32();
    // The offset counts from the byte after its own field: with the cursor at 40 after the read
    // and an offset of 100, the end records start at 140.
    uint32_t endRecords = data.position() + _offset;
    int fillCount = readStyleCount(data);
    for (int i = 0; i < fillCount; i++)
        parseMorphFillStyles(data);
    int lineCount = readStyleCount(data);
    for (int i = 0; i < lineCount; i++) {
        if (_type == TagCode::DefineMorphShape)
            parseMorphLineStyles(data);
        else
            parseMorphLineStyles2(data);
    }
    _startShape->parseShapeRecords(data);
    // Seeking, rather than reading on, puts the end shape at its stated place wherever the start
    // shape's parse stopped.
    data.setPosition(endRecords);
    _endShape->parseShapeRecords(data);
}

std::pair<std::shared_ptr<FillStyle>, std::shared_ptr<FillStyle>> DefineMorphShape::readMorphFillPair(SWFData &data) {
    // One type code governs both halves, so they have the same kind.
    int type = data.readUI8();
    auto start = std::make_shared<FillStyle>(type);
    auto end = std::make_shared<FillStyle>(type);
    FillStyle::Kind kind = FillStyle::kindForType(type);
    switch (kind) {
    case FillStyle::Kind::Solid:
        start->setColor(data.readColorWithAlpha(true));
        end->setColor(data.readColorWithAlpha(true));
        break;
    case FillStyle::Kind::Gradient:
    case FillStyle::Kind::FocalGradient: {
        start->setTransform(data.readTransform());
        end->setTransform(data.readTransform());
        bool focal = kind == FillStyle::Kind::FocalGradient;
        std::unique_ptr<Gradient> startGradient =
            focal ? std::make_unique<FocalGradient>() : std::make_unique<Gradient>();
        std::unique_ptr<Gradient> endGradient =
            focal ? std::make_unique<FocalGradient>() : std::make_unique<Gradient>();
        int spread = static_cast<int>(data.readUBits(2));
        int interpolation = static_cast<int>(data.readUBits(2));
        int count = static_cast<int>(data.readUBits(4));
        std::vector<GradientRecord> startRecords;
        std::vector<GradientRecord> endRecords;
        // The four-bit count allows at most 15 records a side. They alternate start, end, start,
        // end, so both lists have to be filled in the same loop.
        for (int i = 0; i < count; i++) {
            startRecords.emplace_back(data, true);
            endRecords.emplace_back(data, true);
        }
        // The mode bits and count are stored once for both ends. The count equals the length of
        // each list, so the check in Gradient::writeFields holds.
        for (auto *g : {startGradient.get(), endGradient.get()}) {
            g->setSpreadMode(spread);
            g->setInterpolationMode(interpolation);
            g->setNumGradients(count);
        }
        startGradient->setGradientRecords(std::move(startRecords));
        endGradient->setGradientRecords(std::move(endRecords));
        // The focal gradient's start and end focal points follow its records.
        if (focal) {
            static_cast<FocalGradient *>(startGradient.get())->setFocalPoint(data.float16());
            static_cast<FocalGradient *>(endGradient.get())->setFocalPoint(data.float16());
        }
        start->setGradient(std::move(startGradient));
        end->setGradient(std::move(endGradient));
        break;
    }
    case FillStyle::Kind::Bitmap: {
        // One bitmap serves both ends; just the matrices differ, and each is converted from twips
        // to pixels.
        int bitmapId = data.readUI16();
        start->setBitmapId(bitmapId);
        end->setBitmapId(bitmapId);
        start->setTransform(FillStyle::bitmapTransformFromFile(data.readTransform()));
        end->setTransform(FillStyle::bitmapTransformFromFile(data.readTransform()));
        break;
    }
    case FillStyle::Kind::None:
        break;
    }
    return {start, end};
}

void DefineMorphShape::parseMorphFillStyles(SWFData &data) {
    auto [start, end] = readMorphFillPair(data);
    _startShape->addFillStyle(std::move(start));
    _endShape->addFillStyle(std::move(end));
}

void DefineMorphShape::parseMorphLineStyles(SWFData &data) {
    auto start = std::make_shared<LineStyle>();
    auto end = std::make_shared<LineStyle>();
    start->setWidth(data.readUI16());
    end->setWidth(data.readUI16());
    start->setColor(data.readColorWithAlpha(true));
    end->setColor(data.readColorWithAlpha(true));
    _startShape->addLineStyle(std::move(start));
    _endShape->addLineStyle(std::move(end));
}

void DefineMorphShape::parseMorphLineStyles2(SWFData &data) {
    auto start = std::make_shared<LineStyle>();
    auto end = std::make_shared<LineStyle>();
    start->setWidth(data.readUI16());
    end->setWidth(data.readUI16());
    // The bit fields fill sixteen bits (2+2+1+3+5+1+2). Just the join style and the fill flag are
    // kept, as they decide which fields follow; the rest must still be read to reach those fields.
    data.readUBits(2);
    int joinStyle = static_cast<int>(data.readUBits(2));
    bool hasFill = data.readUBits(1) != 0;
    data.readUBits(3);
    data.readUBits(5);
    data.readUBits(1);
    data.readUBits(2);
    if (joinStyle == LineStyle::MiterJoin) {
        // One miter limit is stored for both ends, unlike the width and colour.
        float miterLimit = data.float16();
        start->setMiterLimitFactor(miterLimit);
        end->setMiterLimitFactor(miterLimit);
    }
    if (!hasFill) {
        start->setColor(data.readColorWithAlpha(true));
        end->setColor(data.readColorWithAlpha(true));
    } else {
        auto [startFill, endFill] = readMorphFillPair(data);
        start->setFillType(std::move(startFill));
        end->setFillType(std::move(endFill));
    }
    _startShape->addLineStyle(std::move(start));
    _endShape->addLineStyle(std::move(end));
}
