#include "model/shapes/ZezazShape.h"

#include "platform/PlatformException.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <exception>
#include <map>
#include <unordered_map>
#include <utility>

const ShapeRecordList ZezazShape::kNoRecords;

namespace {

constexpr float kTwipsToPixels = 0.05f;

std::shared_ptr<FillStyle> defaultGlyphFill() {
    return std::make_shared<FillStyle>(0x00, Color::colorWithDeviceRed(0, 0, 0, 1));
}

std::shared_ptr<LineStyle> defaultLine() {
    return std::make_shared<LineStyle>(20, Color::colorWithDeviceRed(0, 0, 0, 1));
}

// Entry index - 1 of a list that exists; an index that names no entry raises as the list access would.
template <typename Style> std::shared_ptr<Style> styleAt(const std::vector<std::shared_ptr<Style>> &list, int index) {
    if (index < 1 || static_cast<size_t>(index) > list.size())
        throw RangeException("style index " + std::to_string(index) + " beyond " + std::to_string(list.size()));
    return list[static_cast<size_t>(index) - 1];
}

// The pen truncated to whole twips; a pen driven beyond any real coordinate saturates instead of overflowing.
int64_t truncatedTwips(float v) {
    constexpr float kLimit = 1e15f;
    return static_cast<int64_t>(std::clamp(v, -kLimit, kLimit));
}

} // namespace

ZezazShape::ZezazShape(bool hasStyles, bool alpha)
    : _alpha(alpha), _stylesOnFirstUse(false), _shapeRecords(std::in_place) {
    if (hasStyles) {
        _fillStyles.emplace();
        _lineStyles.emplace();
    }
}

ZezazShape::ZezazShape(bool hasStyles, bool alpha, SWFData &data) : ZezazShape(hasStyles, alpha) {
    loadDataRepresentation(data, hasStyles);
}

std::unique_ptr<ZezazShape> ZezazShape::shapeWithTag(int tag, SWFData &data) {
    auto shape = std::make_unique<ZezazShape>(true, true);
    shape->_tag = tag;
    shape->loadDataRepresentation(data, true);
    return shape;
}

void ZezazShape::loadDataRepresentation(SWFData &data, bool withStyles) {
    if (withStyles) {
        if (!_fillStyles)
            _fillStyles.emplace();
        if (!_lineStyles)
            _lineStyles.emplace();
        readStyleArrays(data, _alpha, lineStyleType(), *_fillStyles, *_lineStyles);
    }
    parseShapeRecords(data);
}

namespace {

// Reads the records from the cursor up to the end record, in order: each style change as a record, each edge
// as its fields; an edge that moves nowhere is dropped, as the reader always did.
template <typename OnChange, typename OnEdge>
void readRecords(SWFData &data, int fillBits, int lineBits, bool alpha, int lineStyleType, OnChange &&onChange,
                 OnEdge &&onEdge) {
    while (true) {
        // Every record starts with six bits: a style change's flag and five flags, or an edge's two flags and
        // its bit count.
        const int head = static_cast<int>(data.readUBits(6));
        if ((head & 0x20) == 0) {
            int flags = head & 0x1f;
            if (flags == 0)
                break;
            StyleChangeRecord record(data, flags, fillBits, lineBits, alpha, lineStyleType);
            if (record.stateNewStyles()) {
                fillBits = record.numFillBits();
                lineBits = record.numLineBits();
            }
            onChange(record);
        } else if (head & 0x10) {
            int numBits = head & 0x0f;
            int n = numBits + 2;
            int dx = 0;
            int dy = 0;
            if (data.readUBits(1) == 1) {
                dx = data.readSBits(n);
                dy = data.readSBits(n);
            } else if (data.readUBits(1) == 0) {
                dx = data.readSBits(n);
            } else {
                dy = data.readSBits(n);
            }
            if (dx != 0 || dy != 0)
                onEdge([=] { return std::make_shared<StraightEdgeRecord>(numBits, dx, dy); });
        } else {
            int numBits = head & 0x0f;
            int n = numBits + 2;
            int cx = data.readSBits(n);
            int cy = data.readSBits(n);
            int ax = data.readSBits(n);
            int ay = data.readSBits(n);
            onEdge([=] { return std::make_shared<CurvedEdgeRecord>(numBits, cx, cy, ax, ay); });
        }
    }
}

// A plain style change that follows another takes its place: what it sets overrides the first one's settings.
void mergeInto(StyleChangeRecord &first, const StyleChangeRecord &second) {
    if (second.stateMoveTo()) {
        first.setStateMoveTo(true);
        first.setMoveDeltaX(second.moveDeltaX());
        first.setMoveDeltaY(second.moveDeltaY());
    }
    if (second.stateLineStyle()) {
        first.setStateLineStyle(true);
        first.setLineStyle(second.lineStyle());
    }
    if (second.stateFillStyle1()) {
        first.setStateFillStyle1(true);
        first.setFillStyle1(second.fillStyle1());
    }
    if (second.stateFillStyle0()) {
        first.setStateFillStyle0(true);
        first.setFillStyle0(second.fillStyle0());
    }
}

StyleChangeRecord *plainStyleChange(ShapeRecord *r) {
    auto *s = dynamic_cast<StyleChangeRecord *>(r);
    return s && !s->stateNewStyles() ? s : nullptr;
}

void mergePlainStyleChanges(ShapeRecordList &records) {
    if (records.size() < 2)
        return;
    // The old list is dropped at the end, so its records move into the new one.
    ShapeRecordList merged;
    merged.reserve(records.size());
    size_t i = 0;
    for (; i + 1 < records.size();) {
        StyleChangeRecord *first = plainStyleChange(records[i].get());
        StyleChangeRecord *second = first ? plainStyleChange(records[i + 1].get()) : nullptr;
        if (!second) {
            merged.push_back(std::move(records[i]));
            i += 1;
            continue;
        }
        mergeInto(*first, *second);
        merged.push_back(std::move(records[i]));
        i += 2;
    }
    if (i < records.size())
        merged.push_back(std::move(records.back()));
    records = std::move(merged);
}

} // namespace

void ZezazShape::parseShapeRecords(SWFData &data) {
    _numFillBits = static_cast<int>(data.readUBits(4));
    _numLineBits = static_cast<int>(data.readUBits(4));
    if ((!_shapeRecords || _shapeRecords->empty()) && !_unreadRecords && !_bezierPaths && !_pathsPending) {
        readAndPrepare(data);
        return;
    }
    readAllRecords();
    if (!_shapeRecords)
        _shapeRecords.emplace();
    readRecords(
        data, _numFillBits, _numLineBits, _alpha, lineStyleType(),
        [&](StyleChangeRecord &change) { _shapeRecords->push_back(std::make_shared<StyleChangeRecord>(change)); },
        [&](auto &&make) { _shapeRecords->push_back(make()); });
    if (_bezierPaths || _pathsPending)
        return;
    prepareStyles();
    _pathsPending = true;
}

void ZezazShape::readAndPrepare(SWFData &data) {
    // Only the records that bring styles are kept, since the style arrays hold their styles; the others are read
    // again from the bytes when the records are asked for, which most shapes of a movie never are. The styles
    // are prepared during the read, merging style changes as the build does.
    UnreadRecords unread{data, _numFillBits, _numLineBits, 0, {}};
    const size_t headerFills = _fillStyles ? _fillStyles->size() : 0;
    const size_t headerLines = _lineStyles ? _lineStyles->size() : 0;
    int fillBase = 0;
    int lineBase = 0;
    // A plain style change that the next record may still merge into.
    std::optional<StyleChangeRecord> open;
    try {
        readRecords(
            data, _numFillBits, _numLineBits, _alpha, lineStyleType(),
            [&](StyleChangeRecord &change) {
                const bool plain = !change.stateNewStyles();
                if (open && plain) {
                    mergeInto(*open, change);
                    prepareChange(*open, fillBase, lineBase);
                    open.reset();
                } else {
                    if (open)
                        prepareChange(*open, fillBase, lineBase);
                    open.reset();
                    if (plain) {
                        open = change;
                    } else {
                        auto kept = std::make_shared<StyleChangeRecord>(change);
                        prepareChange(*kept, fillBase, lineBase);
                        unread.newStyles.emplace_back(unread.count, std::move(kept));
                    }
                }
                ++unread.count;
            },
            [&](auto &&) {
                if (open)
                    prepareChange(*open, fillBase, lineBase);
                open.reset();
                ++unread.count;
            });
        if (open)
            prepareChange(*open, fillBase, lineBase);
    } catch (...) {
        // A shape that fails keeps what the plain read leaves: the records up to a fault of the bytes, or all of
        // them merged and the header's styles when a selection is beyond the styles.
        std::exception_ptr fault = std::current_exception();
        if (_fillStyles)
            _fillStyles->resize(headerFills);
        if (_lineStyles)
            _lineStyles->resize(headerLines);
        SWFData again = unread.data;
        _shapeRecords.emplace();
        readRecords(
            again, _numFillBits, _numLineBits, _alpha, lineStyleType(),
            [&](StyleChangeRecord &change) { _shapeRecords->push_back(std::make_shared<StyleChangeRecord>(change)); },
            [&](auto &&make) { _shapeRecords->push_back(make()); });
        data = again;
        mergeStyleChanges();
        std::rethrow_exception(fault);
    }
    _headerFills = headerFills;
    _headerLines = headerLines;
    _shapeRecords.reset();
    _unreadRecords = std::move(unread);
    _pathsPending = true;
}

void ZezazShape::readAllRecords() const {
    if (!_unreadRecords)
        return;
    // The bytes read as they did before, so this read cannot fail; the records that brought styles are the
    // ones kept, and plain style changes merge as they did during the read.
    std::optional<UnreadRecords> unread = std::exchange(_unreadRecords, std::nullopt);
    ShapeRecordList records;
    records.reserve(unread->count);
    SWFData data = unread->data;
    auto kept = unread->newStyles.begin();
    readRecords(
        data, unread->fillBits, unread->lineBits, _alpha, lineStyleType(),
        [&](StyleChangeRecord &change) {
            if (kept != unread->newStyles.end() && kept->first == records.size())
                records.push_back((kept++)->second);
            else
                records.push_back(std::make_shared<StyleChangeRecord>(change));
        },
        [&](auto &&make) { records.push_back(make()); });
    mergePlainStyleChanges(records);
    _shapeRecords = std::move(records);
}

const ShapeRecordList &ZezazShape::shapeRecords() const {
    readAllRecords();
    return _shapeRecords ? *_shapeRecords : kNoRecords;
}

void ZezazShape::addShapeRecord(std::shared_ptr<ShapeRecord> record) {
    readAllRecords();
    if (!_shapeRecords)
        _shapeRecords.emplace();
    _shapeRecords->push_back(std::move(record));
    makeStyleArrays();
}

void ZezazShape::setShapeRecords(const ShapeRecordList &records) {
    _unreadRecords.reset();
    _shapeRecords = records;
    makeStyleArrays();
}

void ZezazShape::makeStyleArrays() {
    if (!_stylesOnFirstUse)
        return;
    if (!_fillStyles)
        _fillStyles.emplace();
    if (!_lineStyles)
        _lineStyles.emplace();
}

void ZezazShape::addFillStyle(std::shared_ptr<FillStyle> style) {
    if (!_fillStyles)
        _fillStyles.emplace();
    _fillStyles->push_back(std::move(style));
}

void ZezazShape::addLineStyle(std::shared_ptr<LineStyle> style) {
    if (!_lineStyles)
        _lineStyles.emplace();
    _lineStyles->push_back(std::move(style));
}

void ZezazShape::mergeStyleChanges() {
    if (_shapeRecords)
        mergePlainStyleChanges(*_shapeRecords);
}

namespace {

// The pending fill chains of one style group while a shape is built, glued as they finish.
class ChainGlue {
public:
    void connectPath(FillChain &&chain);
    // One path per style object, where the style's first chain stood; later chains become its subpaths.
    void joinPaths(std::vector<PathSegment> &paths);

private:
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
    // The key of the first pending chain after the given key that has the style and begins (or ends) at the point.
    static std::optional<uint64_t> firstChainAt(const ChainIndex &index, const ShapeStyle *style, Point p,
                                                uint64_t from);

    void absorbLaterChain(uint64_t key);
    void seekLaterPartner(uint64_t key, FillChain &&chain);
    void indexChain(uint64_t key, const FillChain &chain);
    void unindexChain(uint64_t key, const FillChain &chain);

    // The pending fill chains in list order: a chain's key grows with its place in the list, and one that takes
    // another's place takes its key. The two indexes find the first chain meeting a point without a scan.
    std::map<uint64_t, FillChain> _fillPathRecords;
    ChainIndex _pendingStarts;
    ChainIndex _pendingEnds;
    uint64_t _nextChainKey = 0;
};

ChainGlue::ChainEnd ChainGlue::chainEnd(const ShapeStyle *style, Point p) {
    auto bits = [](float v) { return v == 0 ? 0u : std::bit_cast<uint32_t>(v); };
    return {reinterpret_cast<uintptr_t>(style), bits(p.x), bits(p.y)};
}

void ChainGlue::addToIndex(ChainIndex &index, ChainEnd at, uint64_t key) {
    auto &keys = index[at];
    keys.insert(std::lower_bound(keys.begin(), keys.end(), key), key);
}

void ChainGlue::removeFromIndex(ChainIndex &index, ChainEnd at, uint64_t key) {
    auto found = index.find(at);
    if (found == index.end())
        return;
    auto &keys = found->second;
    auto it = std::lower_bound(keys.begin(), keys.end(), key);
    if (it != keys.end() && *it == key)
        keys.erase(it);
    if (keys.empty())
        index.erase(found);
}

void ChainGlue::indexChain(uint64_t key, const FillChain &chain) {
    addToIndex(_pendingStarts, chainEnd(chain.style().get(), chain.start()), key);
    addToIndex(_pendingEnds, chainEnd(chain.style().get(), chain.end()), key);
}

void ChainGlue::unindexChain(uint64_t key, const FillChain &chain) {
    removeFromIndex(_pendingStarts, chainEnd(chain.style().get(), chain.start()), key);
    removeFromIndex(_pendingEnds, chainEnd(chain.style().get(), chain.end()), key);
}

std::optional<uint64_t> ChainGlue::firstChainAt(const ChainIndex &index, const ShapeStyle *style, Point p,
                                                uint64_t from) {
    auto found = index.find(chainEnd(style, p));
    if (found == index.end())
        return std::nullopt;
    auto it = std::lower_bound(found->second.begin(), found->second.end(), from);
    if (it == found->second.end())
        return std::nullopt;
    return *it;
}

std::optional<uint64_t> earliest(std::initializer_list<std::optional<uint64_t>> keys) {
    std::optional<uint64_t> first;
    for (const auto &k : keys)
        if (k && (!first || *k < *first))
            first = k;
    return first;
}

void ChainGlue::connectPath(FillChain &&chain) {
    // The first pending chain of the style that meets either end of the finished one, in list order.
    const ShapeStyle *style = chain.style().get();
    std::optional<uint64_t> found = earliest(
        {firstChainAt(_pendingEnds, style, chain.start(), 0), firstChainAt(_pendingEnds, style, chain.end(), 0),
         firstChainAt(_pendingStarts, style, chain.end(), 0), firstChainAt(_pendingStarts, style, chain.start(), 0)});
    if (!found) {
        uint64_t key = _nextChainKey++;
        indexChain(key, chain);
        _fillPathRecords.emplace(key, std::move(chain));
        return;
    }
    uint64_t key = *found;
    FillChain &r = _fillPathRecords.at(key);
    unindexChain(key, r);
    if (r.end() == chain.start() || r.end() == chain.end()) {
        r.append(std::move(chain), !(r.end() == chain.start()));
        indexChain(key, r);
        absorbLaterChain(key);
        return;
    }
    if (!(r.start() == chain.end()))
        chain.reverse();
    chain.append(std::move(r), false);
    seekLaterPartner(key, std::move(chain));
}

void ChainGlue::absorbLaterChain(uint64_t key) {
    FillChain &r = _fillPathRecords.at(key);
    const ShapeStyle *style = r.style().get();
    Point end = r.end();
    std::optional<uint64_t> found =
        earliest({firstChainAt(_pendingEnds, style, end, key + 1), firstChainAt(_pendingStarts, style, end, key + 1)});
    if (!found)
        return;
    FillChain &l = _fillPathRecords.at(*found);
    unindexChain(*found, l);
    unindexChain(key, r);
    r.append(std::move(l), l.end() == end);
    indexChain(key, r);
    _fillPathRecords.erase(*found);
}

void ChainGlue::seekLaterPartner(uint64_t key, FillChain &&chain) {
    // The pending chain at the key has gone into the finished one and is no longer indexed.
    const ShapeStyle *style = chain.style().get();
    Point start = chain.start();
    std::optional<uint64_t> found = earliest(
        {firstChainAt(_pendingEnds, style, start, key + 1), firstChainAt(_pendingStarts, style, start, key + 1)});
    if (!found) {
        FillChain &place = _fillPathRecords.at(key);
        place = std::move(chain);
        indexChain(key, place);
        return;
    }
    FillChain &l = _fillPathRecords.at(*found);
    unindexChain(*found, l);
    if (!(l.end() == start))
        l.reverse();
    l.append(std::move(chain), false);
    indexChain(*found, l);
    _fillPathRecords.erase(key);
}

void ChainGlue::joinPaths(std::vector<PathSegment> &paths) {
    std::map<const ShapeStyle *, size_t> pathOfStyle;
    for (const auto &[key, chain] : _fillPathRecords) {
        auto [it, isNew] = pathOfStyle.try_emplace(chain.style().get(), paths.size());
        if (isNew)
            paths.push_back(chain.pathSegment());
        else
            chain.appendToPath(paths[it->second].path());
    }
    _fillPathRecords.clear();
    _pendingStarts.clear();
    _pendingEnds.clear();
}

} // namespace

void ZezazShape::prepareChange(StyleChangeRecord &change, int &fillBase, int &lineBase) {
    if (change.stateNewStyles()) {
        fillBase = _fillStyles ? static_cast<int>(_fillStyles->size()) : 0;
        lineBase = _lineStyles ? static_cast<int>(_lineStyles->size()) : 0;
        if (_fillStyles)
            for (const auto &s : change.fillStyles())
                _fillStyles->push_back(s);
        if (_lineStyles)
            for (const auto &s : change.lineStyles())
                _lineStyles->push_back(s);
    }
    if (_fillStyles) {
        if (change.stateFillStyle0() && change.fillStyle0() != 0)
            styleAt(*_fillStyles, change.fillStyle0() + fillBase);
        if (change.stateFillStyle1() && change.fillStyle1() != 0)
            styleAt(*_fillStyles, change.fillStyle1() + fillBase);
    }
    if (_lineStyles && change.stateLineStyle() && change.lineStyle() != 0)
        styleAt(*_lineStyles, change.lineStyle() + lineBase);
}

void ZezazShape::prepareStyles() {
    readAllRecords();
    mergeStyleChanges();
    const size_t headerFills = _fillStyles ? _fillStyles->size() : 0;
    const size_t headerLines = _lineStyles ? _lineStyles->size() : 0;
    try {
        int fillBase = 0;
        int lineBase = 0;
        for (const auto &record : shapeRecords())
            if (auto *change = dynamic_cast<StyleChangeRecord *>(record.get()))
                prepareChange(*change, fillBase, lineBase);
    } catch (...) {
        if (_fillStyles)
            _fillStyles->resize(headerFills);
        if (_lineStyles)
            _lineStyles->resize(headerLines);
        throw;
    }
    _headerFills = headerFills;
    _headerLines = headerLines;
}

void ZezazShape::initBezierPaths() {
    if (_bezierPaths)
        return;
    if (!_pathsPending)
        prepareStyles();
    _pathsPending = false;
    buildPaths();
}

const std::optional<std::vector<PathSegment>> &ZezazShape::paths() const {
    if (_pathsPending) {
        _pathsPending = false;
        try {
            buildPaths();
        } catch (const PlatformException &) {
            // Prepared styles resolve every selection; a shape changed since its read stays unbuilt.
            _bezierPaths.reset();
        }
    }
    return _bezierPaths;
}

void ZezazShape::buildPaths() const {
    _bezierPaths.emplace();
    ChainGlue glue;

    Point pen;
    std::optional<FillChain> fills[2];
    std::optional<PathSegment> lineRun;
    std::vector<PathSegment> finishedLines;
    int fillBase = 0;
    int lineBase = 0;
    // Where the next new-styles group begins in the prepared arrays.
    size_t nextFills = _headerFills;
    size_t nextLines = _headerLines;
    // A glyph's contours all fill with one style object, so that they glue into one even-odd path.
    std::shared_ptr<FillStyle> glyphFill;

    auto glueSlot = [&](int slot) {
        if (fills[slot] && fills[slot]->holdsEdge())
            glue.connectPath(std::move(*fills[slot]));
        fills[slot].reset();
    };
    // Glues the slot's chain; a chain of the same style goes on from the pen when asked.
    auto restartSlot = [&](int slot, bool goOn) {
        if (!fills[slot])
            return;
        std::shared_ptr<ShapeStyle> style = fills[slot]->style();
        glueSlot(slot);
        if (goOn)
            fills[slot].emplace(std::move(style), pen);
    };
    auto finishLineRun = [&] {
        if (lineRun)
            finishedLines.push_back(std::move(*lineRun));
        lineRun.reset();
    };
    auto flushGroup = [&] {
        glue.joinPaths(*_bezierPaths);
        for (auto &run : finishedLines)
            _bezierPaths->push_back(std::move(run));
        finishedLines.clear();
    };
    auto selectFill = [&](int slot, int index) {
        glueSlot(slot);
        if (index == 0)
            return;
        std::shared_ptr<FillStyle> style;
        if (_fillStyles) {
            style = styleAt(*_fillStyles, index + fillBase);
        } else {
            if (!glyphFill)
                glyphFill = defaultGlyphFill();
            style = glyphFill;
        }
        fills[slot].emplace(style, pen);
    };
    auto drawTo = [&](auto &&draw) {
        if (lineRun)
            draw(lineRun->path());
        for (auto &chain : fills)
            if (chain)
                draw(*chain);
    };

    for (const auto &record : shapeRecords()) {
        if (auto *curve = dynamic_cast<CurvedEdgeRecord *>(record.get())) {
            int64_t px = truncatedTwips(pen.x);
            int64_t py = truncatedTwips(pen.y);
            int64_t cx = px + curve->controlDeltaX();
            int64_t cy = py + curve->controlDeltaY();
            Point c1{static_cast<float>(px + 2 * int64_t{curve->controlDeltaX()} / 3),
                     static_cast<float>(py + 2 * int64_t{curve->controlDeltaY()} / 3)};
            Point c2{static_cast<float>(cx + curve->anchorDeltaX() / 3),
                     static_cast<float>(cy + curve->anchorDeltaY() / 3)};
            Point end{static_cast<float>(cx + curve->anchorDeltaX()), static_cast<float>(cy + curve->anchorDeltaY())};
            drawTo([&](auto &p) { p.curveToPoint(end, c1, c2); });
            pen.x += static_cast<float>(curve->controlDeltaX() + curve->anchorDeltaX());
            pen.y += static_cast<float>(curve->controlDeltaY() + curve->anchorDeltaY());
        } else if (auto *edge = dynamic_cast<StraightEdgeRecord *>(record.get())) {
            pen.x += static_cast<float>(edge->deltaX());
            pen.y += static_cast<float>(edge->deltaY());
            drawTo([&](auto &p) { p.lineToPoint(pen); });
        } else if (auto *change = dynamic_cast<StyleChangeRecord *>(record.get())) {
            if (change->stateMoveTo()) {
                pen = {static_cast<float>(change->moveDeltaX()), static_cast<float>(change->moveDeltaY())};
                if (lineRun)
                    lineRun->path().moveToPoint(pen);
                restartSlot(0, true);
                restartSlot(1, true);
            }
            // New styles come before the record's own selections: a record that brings a group selects in it.
            if (change->stateNewStyles()) {
                // What the old group drew ends in the old group; what the record does not select again goes on
                // with the same style.
                restartSlot(0, !change->stateFillStyle0());
                restartSlot(1, !change->stateFillStyle1());
                if (lineRun) {
                    std::shared_ptr<ShapeStyle> style = lineRun->style();
                    finishLineRun();
                    if (!change->stateLineStyle())
                        lineRun.emplace(std::move(style), pen);
                }
                flushGroup();
                if (_fillStyles) {
                    fillBase = static_cast<int>(nextFills);
                    nextFills += change->fillStyles().size();
                }
                if (_lineStyles) {
                    lineBase = static_cast<int>(nextLines);
                    nextLines += change->lineStyles().size();
                }
            }
            if (change->stateFillStyle0())
                selectFill(0, change->fillStyle0());
            if (change->stateFillStyle1())
                selectFill(1, change->fillStyle1());
            if (change->stateLineStyle()) {
                finishLineRun();
                int index = change->lineStyle();
                if (index != 0) {
                    std::shared_ptr<LineStyle> style =
                        _lineStyles ? styleAt(*_lineStyles, index + lineBase) : defaultLine();
                    lineRun.emplace(style, pen);
                }
            }
        }
    }

    finishLineRun();
    for (auto &chain : fills)
        if (chain)
            glue.connectPath(std::move(*chain));
    flushGroup();
    AffineTransform toPixels;
    toPixels.scaleBy(kTwipsToPixels, kTwipsToPixels);
    for (auto &segment : *_bezierPaths)
        segment.path().transformUsingAffineTransform(toPixels);
}

std::vector<int> ZezazShape::referencedIDs() const {
    std::vector<int> ids;
    if (!paths())
        return ids;
    for (const auto &segment : *_bezierPaths) {
        auto *fill = dynamic_cast<const FillStyle *>(segment.style().get());
        if (!fill || FillStyle::kindForType(fill->type()) != FillStyle::Kind::Bitmap)
            continue;
        if (std::find(ids.begin(), ids.end(), fill->bitmapId()) == ids.end())
            ids.push_back(fill->bitmapId());
    }
    return ids;
}
