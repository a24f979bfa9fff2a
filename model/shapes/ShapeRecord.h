/*
 * Models the decoded records of a shape: style changes and the straight and curved edges drawn
 * between them. The shape reader creates them in stream order, and the path build walks them in
 * that order, carrying a pen and the current styles from one to the next. A record therefore means
 * little alone: an edge starts where the previous records left the pen, and a style index counts
 * within the style group in force. Style changes decode themselves from the stream, while edges
 * are given fields that are already decoded.
 */
#pragma once

#include "model/io/SWFData.h"
#include "model/shapes/FillStyle.h"
#include "model/shapes/LineStyle.h"
#include "platform/Bytes.h"

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using FillStyleList = std::vector<std::shared_ptr<FillStyle>>;
using LineStyleList = std::vector<std::shared_ptr<LineStyle>>;

// A style count: a byte, escaped by 255 to a UI16 that follows it.
int readStyleCount(SWFData &data);
// A style group: the fill count and fills, then the line count and lines of the given kind.
void readStyleArrays(SWFData &data, bool alpha, int lineStyleType, FillStyleList &fills, LineStyleList &lines);

// Base of the records of a shape; users tell the kinds apart by class.
class ShapeRecord {
public:
    ShapeRecord() = default;
    explicit ShapeRecord(bool typeFlag) : _typeFlag(typeFlag) {}
    // A virtual member makes the class polymorphic, which the dynamic_cast that tells the kinds
    // apart depends on.
    virtual ~ShapeRecord() = default;

    [[nodiscard]] virtual std::string description() const = 0;

protected:
    bool _typeFlag = false;
};

// Moves the pen, selects styles or brings a new group of styles. Move coordinates are absolute twips.
class StyleChangeRecord : public ShapeRecord {
public:
    StyleChangeRecord() = default;
    // The six head bits must already be consumed. The caller handles flags of 0 itself, since that
    // head ends the records, and passes the selection widths in force before this record.
    StyleChangeRecord(SWFData &data, int flags, int numFillBits, int numLineBits, bool alpha, int lineStyleType);

    [[nodiscard]] bool stateNewStyles() const { return _stateNewStyles; }
    // A value counts only while its state flag is set. When two plain changes are merged, flag and
    // value are set together, and what the second leaves unset keeps the first one's setting.
    void setStateNewStyles(bool v) { _stateNewStyles = v; }
    [[nodiscard]] bool stateLineStyle() const { return _stateLineStyle; }
    void setStateLineStyle(bool v) { _stateLineStyle = v; }
    [[nodiscard]] bool stateFillStyle1() const { return _stateFillStyle1; }
    void setStateFillStyle1(bool v) { _stateFillStyle1 = v; }
    [[nodiscard]] bool stateFillStyle0() const { return _stateFillStyle0; }
    void setStateFillStyle0(bool v) { _stateFillStyle0 = v; }
    [[nodiscard]] bool stateMoveTo() const { return _stateMoveTo; }
    void setStateMoveTo(bool v) { _stateMoveTo = v; }

    // Width in bits of each move field as read, 0 to 31. Setting the deltas does not update it.
    [[nodiscard]] int moveBits() const { return _moveBits; }
    void setMoveBits(int v) { _moveBits = v; }
    [[nodiscard]] int moveDeltaX() const { return _moveDeltaX; }
    void setMoveDeltaX(int v) { _moveDeltaX = v; }
    [[nodiscard]] int moveDeltaY() const { return _moveDeltaY; }
    void setMoveDeltaY(int v) { _moveDeltaY = v; }
    [[nodiscard]] int fillStyle0() const { return _fillStyle0; }
    void setFillStyle0(int v) { _fillStyle0 = v; }
    [[nodiscard]] int fillStyle1() const { return _fillStyle1; }
    void setFillStyle1(int v) { _fillStyle1 = v; }
    [[nodiscard]] int lineStyle() const { return _lineStyle; }
    void setLineStyle(int v) { _lineStyle = v; }

    // The selection widths in force after this record: the ones passed in, or the new ones if it
    // brought styles. The reader must take them over after new styles, or later selections are
    // read at the wrong width.
    [[nodiscard]] int numFillBits() const { return _numFillBits; }
    [[nodiscard]] int numLineBits() const { return _numLineBits; }

    // The new style lists; an absent list is made empty on the first request and kept.
    FillStyleList &fillStyles();
    // Copying a record copies its lists but shares the style objects, and the shape's own arrays
    // are given those same objects.
    LineStyleList &lineStyles();

    [[nodiscard]] Bytes dataRepresentation() const { return {}; }
    [[nodiscard]] std::string description() const override;

private:
    bool _alpha = false;
    int _lineStyleType = 0;
    bool _stateNewStyles = false;
    bool _stateLineStyle = false;
    bool _stateFillStyle1 = false;
    bool _stateFillStyle0 = false;
    bool _stateMoveTo = false;
    int _moveBits = 0;
    int _moveDeltaX = 0;
    int _moveDeltaY = 0;
    // Style indexes count from 1 within the group in force, and 0 selects no style. If 3 fills
    // stand ahead of the group, index 2 picks the fifth fill of the shape.
    int _fillStyle0 = 0;
    int _fillStyle1 = 0;
    int _lineStyle = 0;
    // Left absent by a change without new styles, so such a record holds no list until one is
    // asked for.
    std::optional<FillStyleList> _fillStyles;
    std::optional<LineStyleList> _lineStyles;
    int _numFillBits = 0;
    int _numLineBits = 0;
};

// A straight edge; the deltas are twips relative to the pen.
class StraightEdgeRecord : public ShapeRecord {
public:
    StraightEdgeRecord() = default;
    StraightEdgeRecord(int deltaX, int deltaY)
        : ShapeRecord(true), _straightFlag(true), _deltaX(deltaX), _deltaY(deltaY) {}
    // The width is stored as given and not checked against the deltas.
    StraightEdgeRecord(int numBits, int deltaX, int deltaY) : StraightEdgeRecord(deltaX, deltaY) { _numBits = numBits; }

    [[nodiscard]] bool straightFlag() const { return _straightFlag; }
    [[nodiscard]] int numBits() const { return _numBits; }
    void setNumBits(int v) { _numBits = v; }
    [[nodiscard]] bool generalLineFlag() const { return _generalLineFlag; }
    void setGeneralLineFlag(bool v) { _generalLineFlag = v; }
    [[nodiscard]] bool vertLineFlag() const { return _vertLineFlag; }
    void setVertLineFlag(bool v) { _vertLineFlag = v; }
    [[nodiscard]] int deltaX() const { return _deltaX; }
    void setDeltaX(int v) { _deltaX = v; }
    [[nodiscard]] int deltaY() const { return _deltaY; }
    void setDeltaY(int v) { _deltaY = v; }

    [[nodiscard]] std::string description() const override;

private:
    bool _straightFlag = false;
    // The bit count as it stands in the record head; the reader takes each delta with two bits
    // more. A count of 3 means 5-bit fields, so deltas from -16 to 15.
    int _numBits = 0;
    bool _generalLineFlag = false;
    bool _vertLineFlag = false;
    // A horizontal or vertical edge has 0 in the other delta. The reader drops edges where both
    // are 0.
    int _deltaX = 0;
    int _deltaY = 0;
};

// A quadratic edge: the control point relative to the pen, the anchor relative to the control point, in twips.
class CurvedEdgeRecord : public ShapeRecord {
public:
    CurvedEdgeRecord() = default;
    // With the pen at 100, 100, control 30, 0 and anchor 10, 20 put the control point at 130, 100
    // and the end at 140, 120. The path build turns this into a cubic with control points 120, 100
    // and 133, 106, as its thirds are whole-number divisions.
    CurvedEdgeRecord(int controlDeltaX, int controlDeltaY, int anchorDeltaX, int anchorDeltaY)
        : ShapeRecord(true), _controlDeltaX(controlDeltaX), _controlDeltaY(controlDeltaY), _anchorDeltaX(anchorDeltaX),
          _anchorDeltaY(anchorDeltaY) {}
    CurvedEdgeRecord(int numBits, int controlDeltaX, int controlDeltaY, int anchorDeltaX, int anchorDeltaY)
        : CurvedEdgeRecord(controlDeltaX, controlDeltaY, anchorDeltaX, anchorDeltaY) {
        _numBits = numBits;
    }

    [[nodiscard]] int numBits() const { return _numBits; }
    [[nodiscard]] int controlDeltaX() const { return _controlDeltaX; }
    void setControlDeltaX(int v) { _controlDeltaX = v; }
    [[nodiscard]] int controlDeltaY() const { return _controlDeltaY; }
    void setControlDeltaY(int v) { _controlDeltaY = v; }
    [[nodiscard]] int anchorDeltaX() const { return _anchorDeltaX; }
    void setAnchorDeltaX(int v) { _anchorDeltaX = v; }
    [[nodiscard]] int anchorDeltaY() const { return _anchorDeltaY; }
    void setAnchorDeltaY(int v) { _anchorDeltaY = v; }

    [[nodiscard]] std::string description() const override;

private:
    bool _straightFlag = false;
    // Stored without the two extra bits, as for straight edges; one width serves all four deltas.
    int _numBits = 0;
    int _controlDeltaX = 0;
    int _controlDeltaY = 0;
    int _anchorDeltaX = 0;
    int _anchorDeltaY = 0;
};

// Serves every kind of record, since the text comes from the virtual description.
std::ostream &operator<<(std::ostream &os, const ShapeRecord &r);
