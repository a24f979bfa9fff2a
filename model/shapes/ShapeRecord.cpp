/*
 * Decodes style counts, style groups and style change records from the stream and renders records
 * as text. A style change that brings new styles reads them with the same function a shape uses
 * for its header styles. Nothing here can be skipped or reordered, since a field's position is
 * known only once the ones before it are read.
 */
#include "model/shapes/ShapeRecord.h"

#include <algorithm>
#include <cstdio>

namespace {

// There are 20 twips to a pixel, so 30 and -5 give "30, -5 (1.500000, -0.250000)". Two full-range
// ints need well under 96 characters.
std::string twipsPair(int x, int y) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%d, %d (%f, %f)", x, y, x / 20.0, y / 20.0);
    return buf;
}

} // namespace

// A count of 254 takes one byte; 255 itself takes the escape byte and then the UI16.
int readStyleCount(SWFData &data) {
    int count = data.readUI8();
    if (count == 0xFF)
        count = data.readUI16();
    return count;
}

// Styles are appended, so whatever the lists already hold stays in front.
void readStyleArrays(SWFData &data, bool alpha, int lineStyleType, FillStyleList &fills, LineStyleList &lines) {
    int fillCount = readStyleCount(data);
    // Every style takes at least one byte, so the bytes left bound what is worth reserving.
    fills.reserve(std::min<size_t>(static_cast<size_t>(fillCount), data.remaining()));
    for (int i = 0; i < fillCount; i++)
        fills.push_back(std::make_shared<FillStyle>(data, alpha));
    // The line count sits right behind the last fill, so the fills must be read in full first.
    int lineCount = readStyleCount(data);
    // The bytes left are taken anew here: a count of 65535 with 10 bytes left reserves 10 places.
    lines.reserve(std::min<size_t>(static_cast<size_t>(lineCount), data.remaining()));
    for (int i = 0; i < lineCount; i++)
        lines.push_back(std::make_shared<LineStyle>(lineStyleType, alpha, data));
}

// The flags are the low five bits of the record head: 21 is 16 + 4 + 1, so new styles, fill style
// 1 and a move.
StyleChangeRecord::StyleChangeRecord(SWFData &data, int flags, int numFillBits, int numLineBits, bool alpha,
                                     int lineStyleType)
    : ShapeRecord(false), _alpha(alpha), _lineStyleType(lineStyleType), _stateNewStyles((flags & 16) != 0),
      _stateLineStyle((flags & 8) != 0), _stateFillStyle1((flags & 4) != 0), _stateFillStyle0((flags & 2) != 0),
      _stateMoveTo((flags & 1) != 0), _numFillBits(numFillBits), _numLineBits(numLineBits) {
    if (_stateMoveTo) {
        _moveBits = static_cast<int>(data.readUBits(5));
        _moveDeltaX = data.readSBits(_moveBits);
        _moveDeltaY = data.readSBits(_moveBits);
    }
    if (_stateFillStyle0)
        _fillStyle0 = static_cast<int>(data.readUBits(_numFillBits));
    if (_stateFillStyle1)
        _fillStyle1 = static_cast<int>(data.readUBits(_numFillBits));
    if (_stateLineStyle)
        _lineStyle = static_cast<int>(data.readUBits(_numLineBits));
    // The selections above use the old widths; the widths read here apply from the next record on.
    if (_stateNewStyles) {
        readStyleArrays(data, _alpha, _lineStyleType, fillStyles(), lineStyles());
        _numFillBits = static_cast<int>(data.readUBits(4));
        _numLineBits = static_cast<int>(data.readUBits(4));
    }
}

FillStyleList &StyleChangeRecord::fillStyles() {
    if (!_fillStyles)
        _fillStyles.emplace();
    return *_fillStyles;
}

LineStyleList &StyleChangeRecord::lineStyles() {
    if (!_lineStyles)
        _lineStyles.emplace();
    return *_lineStyles;
}

// Prints only what the record sets, so an unset 0 is not mistaken for a selection of no style.
std::string StyleChangeRecord::description() const {
    std::string s = "StyleChangeRecord ";
    if (_stateNewStyles)
        s += "NewStyles\n";
    if (_stateLineStyle)
        s += "LineStyle  " + std::to_string(_lineStyle) + "\n";
    if (_stateFillStyle1)
        s += "FillStyle1 " + std::to_string(_fillStyle1) + "\n";
    if (_stateFillStyle0)
        s += "FillStyle0 " + std::to_string(_fillStyle0) + "\n";
    if (_stateMoveTo)
        s += "MoveTo " + twipsPair(_moveDeltaX, _moveDeltaY);
    return s;
}

std::string StraightEdgeRecord::description() const {
    return "StraightEdgeRecord " + twipsPair(_deltaX, _deltaY);
}

std::string CurvedEdgeRecord::description() const {
    return "CurvedEdgeRecord control " + twipsPair(_controlDeltaX, _controlDeltaY) + " anchor " +
           twipsPair(_anchorDeltaX, _anchorDeltaY);
}

std::ostream &operator<<(std::ostream &os, const ShapeRecord &r) {
    return os << r.description();
}
