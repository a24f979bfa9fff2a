#pragma once

#include "model/TagCode.h"
#include "model/io/SWFData.h"
#include "model/shapes/FillChain.h"
#include "model/shapes/PathSegment.h"
#include "model/shapes/ShapeRecord.h"
#include "platform/Bytes.h"
#include "platform/Geometry.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

using ShapeRecordList = std::vector<std::shared_ptr<ShapeRecord>>;

// One shape as the SWF format encodes it: the header's style arrays (when it has them) and its records, read
// from the shape structures and built into one filled path per fill style and one stroked path per line run,
// in pixels, per style group.
class ZezazShape {
public:
    ZezazShape() = default;
    ZezazShape(bool hasStyles, bool alpha);
    ZezazShape(bool hasStyles, bool alpha, SWFData &data);
    // For a shape definition's tag code: the shape's colours carry alpha, and code 83 reads extended lines.
    static std::unique_ptr<ZezazShape> shapeWithTag(int tag, SWFData &data);

    void loadDataRepresentation(SWFData &data, bool withStyles);
    // Reads the bit counts and the records up to the end record, then builds the paths.
    void parseShapeRecords(SWFData &data);

    void addShapeRecord(std::shared_ptr<ShapeRecord> record);
    void addFillStyle(std::shared_ptr<FillStyle> style);
    void addLineStyle(std::shared_ptr<LineStyle> style);

    [[nodiscard]] const ShapeRecordList &shapeRecords() const { return _shapeRecords ? *_shapeRecords : kNoRecords; }
    void setShapeRecords(const ShapeRecordList &records);
    [[nodiscard]] const std::optional<FillStyleList> &fillStyles() const { return _fillStyles; }
    [[nodiscard]] const std::optional<LineStyleList> &lineStyles() const { return _lineStyles; }
    [[nodiscard]] int numFillBits() const { return _numFillBits; }
    [[nodiscard]] int numLineBits() const { return _numLineBits; }

    [[nodiscard]] Rect bounds() const { return _bounds; }
    void setBounds(const Rect &r) { _bounds = r; }
    [[nodiscard]] Rect edgeBounds() const { return _edgeBounds; }
    void setEdgeBounds(const Rect &r) { _edgeBounds = r; }

    // Builds the paths once the records and styles are in place, appending the styles of new-styles records to the
    // style arrays; a shape is built once, and later calls change nothing.
    void initBezierPaths();
    // The built paths; absent before the build.
    [[nodiscard]] const std::optional<std::vector<PathSegment>> &paths() const { return _bezierPaths; }
    // The bitmap IDs that the built fill paths draw, each once.
    [[nodiscard]] std::vector<int> referencedIDs() const;

private:
    static const ShapeRecordList kNoRecords;

    [[nodiscard]] int lineStyleType() const {
        return _tag == TagCode::DefineShape4 || _tag == TagCode::DefineMorphShape2 ? 2 : 1;
    }
    void mergeStyleChanges();
    void buildBezierPaths();
    // A shape made empty in code gets its style arrays with its first records; a glyph shape has none.
    void makeStyleArrays();
    // Where pending chains end: style and point (coordinate bits, zero of either sign as one); each holds the
    // keys of the chains ending there, in ascending order.
    struct ChainEnd {
        uintptr_t style;
        uint32_t x;
        uint32_t y;
        friend bool operator==(const ChainEnd &, const ChainEnd &) = default;
    };
    struct ChainEndHash {
        size_t operator()(const ChainEnd &e) const {
            uint64_t h = (static_cast<uint64_t>(e.x) << 32 | e.y) * 0x9e3779b97f4a7c15ull;
            return static_cast<size_t>(h ^ (h >> 29) ^ (e.style * 0xff51afd7ed558ccdull));
        }
    };
    using ChainIndex = std::unordered_map<ChainEnd, std::vector<uint64_t>, ChainEndHash>;
    static ChainEnd chainEnd(const ShapeStyle *style, Point p);
    static void addToIndex(ChainIndex &index, ChainEnd at, uint64_t key);
    static void removeFromIndex(ChainIndex &index, ChainEnd at, uint64_t key);

    void connectPath(FillChain &&chain);
    void absorbLaterChain(uint64_t key);
    void seekLaterPartner(uint64_t key, FillChain &&chain);
    void joinPaths();
    void indexChain(uint64_t key, const FillChain &chain);
    void unindexChain(uint64_t key, const FillChain &chain);
    // The key of the first pending chain after the given key that has the style and begins (or ends) at the point.
    [[nodiscard]] std::optional<uint64_t> firstChainAt(const ChainIndex &index, const ShapeStyle *style, Point p,
                                                       uint64_t from) const;

    int _tag = 0;
    bool _alpha = false;
    bool _stylesOnFirstUse = true;
    int _numFillBits = 0;
    int _numLineBits = 0;
    std::optional<ShapeRecordList> _shapeRecords;
    std::optional<FillStyleList> _fillStyles;
    std::optional<LineStyleList> _lineStyles;
    std::optional<std::vector<PathSegment>> _bezierPaths;
    // The pending fill chains in list order: a chain's key grows with its place in the list, and one that takes
    // another's place takes its key. The two indexes find the first chain meeting a point without a scan.
    std::map<uint64_t, FillChain> _fillPathRecords;
    ChainIndex _pendingStarts;
    ChainIndex _pendingEnds;
    uint64_t _nextChainKey = 0;
    Rect _bounds;
    Rect _edgeBounds;
};
