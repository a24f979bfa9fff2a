#pragma once

#include "model/TagCode.h"
#include "model/io/SWFData.h"
#include "model/shapes/FillChain.h"
#include "model/shapes/PathSegment.h"
#include "model/shapes/ShapeRecord.h"
#include "platform/Bytes.h"
#include "platform/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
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

    // Records read from a movie are made on the first request.
    [[nodiscard]] const ShapeRecordList &shapeRecords() const;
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
    // The built paths; absent before the build. A shape read from a movie has its styles in place and checked
    // after the read and draws its paths on the first request, since most shapes and glyphs of a movie are
    // never drawn.
    [[nodiscard]] const std::optional<std::vector<PathSegment>> &paths() const;
    // The bitmap IDs that the built fill paths draw, each once.
    [[nodiscard]] std::vector<int> referencedIDs() const;

private:
    static const ShapeRecordList kNoRecords;

    [[nodiscard]] int lineStyleType() const {
        return _tag == TagCode::DefineShape4 || _tag == TagCode::DefineMorphShape2 ? 2 : 1;
    }
    void mergeStyleChanges();
    // Reads the records, keeping only those that bring styles, and prepares the styles on the way.
    void readAndPrepare(SWFData &data);
    // Makes the records of a read that kept only some of them.
    void readAllRecords() const;
    // What the build does with one style change: a new group's styles join the arrays, and a selection beyond
    // them raises.
    void prepareChange(StyleChangeRecord &change, int &fillBase, int &lineBase);
    // What the build does to the records and style arrays, with every selection checked: a selection beyond the
    // arrays raises and leaves the shape with its header's styles.
    void prepareStyles();
    // The paths of prepared records.
    void buildPaths() const;
    // A shape made empty in code gets its style arrays with its first records; a glyph shape has none.
    void makeStyleArrays();

    int _tag = 0;
    bool _alpha = false;
    bool _stylesOnFirstUse = true;
    int _numFillBits = 0;
    int _numLineBits = 0;
    // Records read from a movie and not yet asked for: where they start, how many there are, and the records
    // that brought styles by their place among them.
    struct UnreadRecords {
        SWFData data;
        int fillBits = 0;
        int lineBits = 0;
        uint32_t count = 0;
        std::vector<std::pair<size_t, std::shared_ptr<StyleChangeRecord>>> newStyles;
    };
    mutable std::optional<UnreadRecords> _unreadRecords;
    mutable std::optional<ShapeRecordList> _shapeRecords;
    std::optional<FillStyleList> _fillStyles;
    std::optional<LineStyleList> _lineStyles;
    // Style counts of the header, where the new-styles groups begin.
    size_t _headerFills = 0;
    size_t _headerLines = 0;
    // Built on the first request once the styles are prepared.
    mutable bool _pathsPending = false;
    mutable std::optional<std::vector<PathSegment>> _bezierPaths;
    Rect _bounds;
    Rect _edgeBounds;
};
