/*
 * Walks a page stream once from front to back, filling plain structs for tests to inspect and
 * calling fail where a byte departs from the expected layout. The nesting starts in read: layers
 * hold frames, frames hold picture objects, and pictureObject goes back through objectList for
 * children. Position and object count live in ArchiveReader, so fields must be consumed in stream
 * order; one read too many or too few shifts all that follows. A map from object index to class
 * name lets mask references be checked. Both entry points must end exactly at the last byte, so
 * one reader serves one stream.
 */
#pragma once

// Reads a page stream of the FLA archive back into frames, layers and picture objects, from the record layouts
// of the format rather than from the writer, so that a writer fault shows as a page that does not read.

#include "fla/ArchiveReader.h"
#include "platform/LossyEncoding.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// One character run of a text object, its text decoded.
struct PageRun {
    // False for the single run of an empty field, which is stored without a character count.
    bool counted = true;
    std::string text;
    int height = 0;
    std::string fontName;
    Bytes color;
    // Character set, style and alignment.
    Bytes style;
    int leading = 0;
    int indent = 0;
    int leftMargin = 0;
    int rightMargin = 0;
    std::string link;
};

// The matrix comes from the fields shared with other picture classes, which precede the text body
// in the stream.
struct PageText {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    Bytes flags;
    int maxLength = 0;
    std::string variableName;
    std::vector<PageRun> runs;
    std::string instanceName;
    // a, b, c, d, then the translation in twips.
    std::array<double, 6> matrix{};
};

struct PageShape {
    // The count the record states; shapeBody fails unless it equals the number of edges drawn, so
    // ends has the same length.
    int edges = 0;
    int fills = 0;
    int lines = 0;
    // Absolute pen positions in twips: each move-to, and the end of each edge.
    std::vector<std::pair<int64_t, int64_t>> moves;
    std::vector<std::pair<int64_t, int64_t>> ends;
    std::vector<int> bitmapNumbers;
    // a, b, c, d, then the translation in twips.
    std::array<double, 6> matrix{};
    // R, G, B, A of each fill.
    std::vector<std::array<int, 4>> fillColors;
    // The style parts in order: line, fill 0, fill 1.
    std::vector<std::array<int, 3>> styles;
    // The outline as drawn, absolute: "M x y", "L x y", "Q cx cy x y".
    std::vector<std::string> path;
};

struct PageObject {
    std::string className;
    // The object's place in the archive's running count, which is the number that references use.
    int index = 0;
    int flag = 0;
    int pivotX = 0;
    int pivotY = 0;
    // The symbol or media number the record names; -1 for records that name none.
    int number = -1;
    // Set for CPicShape alone, as text is for CPicText; other classes leave both empty.
    std::optional<PageShape> shape;
    std::optional<PageText> text;
    std::vector<PageObject> children;
};

struct PageFrame {
    int index = 0;
    int span = 0;
    int tween = 0;
    int sound = 0;
    std::string label;
    std::vector<PageObject> objects;
    // The shape stored in the frame record itself, apart from any CPicShape among the objects.
    PageShape ownShape;
    bool morph = false;
};

struct PageLayer {
    int index = 0;
    std::string name;
    int type = 0;
    // 4 for a mask layer, 5 for a masked one, 0 for an ordinary one; type cannot tell the last two
    // apart, as both store 0.
    int kind = 0;
    // Archive index of the layer this record names, or 0 when it names none.
    int reference = 0;
    std::vector<PageFrame> frames;
};

struct Page {
    std::vector<PageLayer> layers;
    int trailerCount = 0;
};

class PageReader : public ArchiveReader {
public:
    // The version byte after a class tag is not the file version: 6 gives 1, 7 gives 2 and 8 gives
    // 4.
    PageReader(ByteView bytes, int version)
        : ArchiveReader(bytes, version), _vv(version == 6   ? 1
                                             : version == 7 ? 2
                                                            : 4) {}

    // Layer and frame tags are read ahead: the first pair before the loop, later ones at the end
    // of the preceding record. The loops therefore carry over the indexes of objects whose tags
    // are already consumed.
    Page read() {
        Page page;
        expectDefinition("CPicPage");
        expectVersion();
        expectDefinition("CPicLayer");
        expectVersion();
        // A definition uses one index for the class and one for the object. Page class 1, page 2,
        // layer class 3 and layer 4 make this 4, and the frame class 5 and frame 6.
        int layerIndex = _count;
        expectDefinition("CPicFrame");
        expectVersion();
        int frameIndex = _count;
        _objects[layerIndex] = "CPicLayer";
        _objects[frameIndex] = "CPicFrame";
        for (;;) {
            PageLayer layer;
            layer.index = layerIndex;
            // Frames until the end of the child list that opens the layer record.
            for (;;) {
                PageFrame frame = readFrame(frameIndex);
                layer.frames.push_back(frame);
                // A morph record always introduces the next frame; other frames do unless they end the layer.
                if (frame.morph || (_version == 8 ? peekBytes({0, 0, 0, 0, 0x05, 0x80}) : peekBytes({0x05, 0x80}))) {
                    // Version 8 puts four zeros ahead of the next frame's tag; a morph record has
                    // already read up to the tag itself.
                    if (_version == 8 && !frame.morph)
                        skipZeros(4);
                    // The peeked bytes 05 80 are 0x8005: the high bit marks a reference and 5 is
                    // the index of the CPicFrame class.
                    frameIndex = expectReference("CPicFrame");
                    expectVersion();
                    continue;
                }
                break;
            }
            const LayerEnd end = readLayerRecord(layer);
            page.layers.push_back(std::move(layer));
            if (end.last)
                break;
            // readLayerRecord has consumed the tags of the next layer and its first frame, so the
            // loop resumes inside that frame.
            layerIndex = end.nextLayer;
            frameIndex = end.nextFrame;
        }
        // The closing pattern of the last layer, consumed by readLayerRecord, holds a 00 80 of its
        // own; this pair is a further one.
        expectBytes({0x00, 0x80});
        if (_version == 8)
            skipZeros(2);
        expectByte(_version == 6 ? 3 : _version == 7 ? 5 : 7);
        page.trailerCount = u16();
        if (_version >= 7)
            expectByte(1);
        skipZeros(4);
        if (_version >= 7)
            expectByte(0);
        if (_version == 8)
            skipZeros(4);
        // A page that reads well but leaves bytes behind is refused too.
        if (_pos != _bytes.size())
            fail("bytes left over after the trailer");
        return page;
    }

    // A list of character runs up to its closing I16 0, the whole of the bytes; the first without a count when an
    // empty field announces it.
    std::vector<PageRun> runs(bool announced) {
        // Gives access to a run list on its own, without the text object around it.
        std::vector<PageRun> list = runList(announced);
        if (_pos != _bytes.size())
            fail("bytes left over after the runs");
        return list;
    }

private:
    // Tells read whether the page is finished or, if not, which indexes the next layer and frame
    // received.
    struct LayerEnd {
        bool last = false;
        int nextLayer = 0;
        int nextFrame = 0;
    };

    void expectVersion() {
        expectByte(_vv);
        expectByte(0);
    }

    // A class tag; the object takes the next index.
    std::string classTag(int &objectIndex) {
        // The base call advances the count, so the index has to be taken after it.
        const std::string name = ArchiveReader::classTag();
        objectIndex = _count;
        _objects[objectIndex] = name;
        return name;
    }
    void expectDefinition(const std::string &name) {
        int index = 0;
        // 0xFFFF opens a definition. The peek refuses a reference to a class already defined,
        // which a comparison of names alone would let through.
        if (peek16() != 0xFFFF || classTag(index) != name)
            fail("no definition of " + name);
    }
    // Returns the index of the new object, not that of its class.
    int expectReference(const std::string &name) {
        int index = 0;
        if (classTag(index) != name)
            fail("not a " + name);
        return index;
    }

    // Passes over the same six 32-bit values that readMatrix decodes, where the caller does not
    // keep them.
    void matrix() { need(24), _pos += 24; }
    // The first four values are 16.16 fixed point, so 0x00018000 becomes 1.5; the translation
    // stays in whole units as stored.
    std::array<double, 6> readMatrix() {
        std::array<double, 6> m{};
        for (int i = 0; i < 4; i++)
            m[static_cast<size_t>(i)] = s32() / 65536.0;
        m[4] = s32();
        m[5] = s32();
        return m;
    }

    // Stores the pivot in the object and returns the matrix. The three kinds are the byte expected
    // in versions 6, 7 and 8, and differ by class.
    std::array<double, 6> commonFields(PageObject &object, int kind6, int kind7, int kind8) {
        object.pivotX = s32();
        object.pivotY = s32();
        if (_version == 8)
            skipZeros(2);
        expectByte(_version == 6 ? kind6 : _version == 7 ? kind7 : kind8);
        return readMatrix();
    }

    // The lowest 32-bit integer, stored as 00 00 00 80, marks a missing pivot coordinate.
    static constexpr int kNoPivot = static_cast<int>(0x80000000u);

    // Checks the length of the stops but does not keep them: at 5 bytes each, 3 stops skip 15
    // bytes. Morph fills lack the eight zeros of version 8.
    void gradient(bool morph) {
        matrix();
        const int n = u8();
        if (_version < 8 && n > 8)
            fail("more than 8 stops");
        if (_version == 8 && !morph)
            skipZeros(8);
        need(static_cast<size_t>(n) * 5);
        _pos += static_cast<size_t>(n) * 5;
    }

    void fillRecord(PageShape &shape, bool morph) {
        // Reads inside a braced list run left to right, which keeps the R, G, B, A order; function
        // arguments would not promise that.
        shape.fillColors.push_back({u8(), u8(), u8(), u8()});
        const int type = u8();
        expectByte(0);
        // Gradient and bitmap fills carry more data after the type, while type 0 ends here.
        if (type == 0x10 || type == 0x12) {
            gradient(morph);
        } else if (type >= 0x40 && type <= 0x43) {
            matrix();
            shape.bitmapNumbers.push_back(u16());
        } else if (type != 0) {
            fail("unknown fill type " + std::to_string(type));
        }
    }

    // Reads a delta and brings it to twips. Form 1 is 16-bit in 1/256 twip, form 3 is 16-bit in
    // half twips, and form 2 is 32-bit in 1/256 twip. For 20 twips the stored value is 5120, 40
    // and 5120 in turn; fractions are cut towards zero.
    std::pair<int64_t, int64_t> pair(int form) {
        if (form == 1) {
            const int x = s16(), y = s16();
            return {x / 256, y / 256};
        }
        if (form == 3) {
            const int x = s16(), y = s16();
            return {x / 2, y / 2};
        }
        const int32_t x = s32(), y = s32();
        return {x / 256, y / 256};
    }

    // Serves both CPicShape objects and the shape inside a frame record. It reads the fills, then
    // the lines, then the edge records that select them by number, so the counts are known when
    // the selections are checked.
    PageShape shapeBody() {
        PageShape shape;
        PageObject fields;
        shape.matrix = commonFields(fields, 2, 2, 3);
        if (fields.pivotX != kNoPivot || fields.pivotY != kNoPivot)
            fail("shape with a pivot");
        expectByte(5);
        shape.edges = s32();
        shape.fills = u16();
        for (int i = 0; i < shape.fills; i++)
            fillRecord(shape, false);
        shape.lines = u16();
        for (int i = 0; i < shape.lines; i++) {
            // A line style takes 10 bytes in versions 6 and 7, and 22 in version 8.
            need(6);
            _pos += 6;
            skipZeros(4);
            if (_version == 8)
                expectBytes({0, 0, 1, 1, 0, 3, 0, 0, 0, 0xFF, 0, 0});
        }
        int64_t x = 0, y = 0;
        int edges = 0;
        // A shape without edges has one zero byte here. Otherwise records run until a zero flags
        // byte, and the stated count is compared only afterwards.
        if (shape.edges > 0)
            for (int flags; (flags = u8()) != 0;) {
                // Two bits each give the form of the move (0x03), control point (0x0C) and end
                // (0x30), and 0xC0 the style form. Flags 0x53 mean two-byte styles, a move in form
                // 3 and a straight edge ending in form 1.
                if (flags & 0xC0) {
                    const bool one = (flags & 0xC0) == 0xC0;
                    if ((flags & 0xC0) == 0x80)
                        fail("bad style form");
                    auto &selection = shape.styles.emplace_back();
                    for (int i = 0; i < 3; i++) {
                        const int low = u8();
                        // With 0xC0 an index is one byte. With 0x40 it is a low and a high byte,
                        // where a high byte of 0x80 means the low byte alone: 05 80 is 5, while 2C
                        // 01 is 300.
                        const int index = one ? low : [&] {
                            const int high = u8();
                            return high == 0x80 ? low : high << 8 | low;
                        }();
                        // Indexes count from 1 and 0 selects nothing, so an index equal to the
                        // count is valid. The first slot picks a line, the other two pick fills.
                        if ((index > shape.fills && i > 0) || (index > shape.lines && i == 0))
                            fail("style index past the styles");
                        selection[static_cast<size_t>(i)] = index;
                    }
                }
                // The move is applied before the edge of the same record, whose deltas then start
                // at the new position.
                if (flags & 0x03) {
                    auto [dx, dy] = pair(flags & 0x03);
                    x += dx, y += dy;
                    shape.moves.emplace_back(x, y);
                    shape.path.push_back("M " + std::to_string(x) + " " + std::to_string(y));
                }
                std::string control;
                // The pen stays where it is, so control point and end are both relative to the
                // start of the edge.
                if (flags & 0x0C) {
                    auto [cx, cy] = pair((flags >> 2) & 0x03);
                    control = std::to_string(x + cx) + " " + std::to_string(y + cy) + " ";
                }
                if (flags & 0x30) {
                    auto [dx, dy] = pair((flags >> 4) & 0x03);
                    x += dx, y += dy;
                    shape.ends.emplace_back(x, y);
                    shape.path.push_back((control.empty() ? "L " : "Q " + control) + std::to_string(x) + " " +
                                         std::to_string(y));
                    edges++;
                } else if (flags & 0x0C) {
                    fail("control point without an end");
                }
            }
        else
            expectByte(0);
        if (edges != shape.edges)
            fail("edge count " + std::to_string(shape.edges) + " but " + std::to_string(edges) + " edges");
        if (s32() != 0)
            fail("shape not closed by I32 0");
        return shape;
    }

    // Passes over 16 bytes and accepts just two forms of the 8 bytes behind them. Checking all 24
    // at once covers both steps.
    void colorTransformAndMode() {
        need(16 + 8);
        _pos += 16;
        if (!peekBytes({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}) &&
            !peekBytes({0x03, 0x00, 0x64, 0x00, 0x00, 0x00, 0x00, 0xFF}))
            fail("colour mode block");
        _pos += 8;
    }

    // The blend mode byte at the end is present even when the flag is 0 and no filters are listed.
    void filterBlock() {
        skipZeros(2);
        const int flag = u8();
        if (flag == 1) {
            const int count = s32();
            if (count < 1 || count > 255)
                fail("filter count");
            for (int i = 0; i < count; i++) {
                const int type = u8();
                // Type 6 has a layout of its own, 22 bytes after the type, and must leave before
                // the fields the other types share.
                if (type == 6) {
                    expectBytes({1, 1, 1, 0, 0, 0});
                    need(16);
                    _pos += 16;
                    continue;
                }
                if (type == 0)
                    expectBytes({4, 1});
                else if (type == 7)
                    expectBytes({1, 1, 4, 1});
                else if (type == 4)
                    expectBytes({1, 4, 1});
                else if (type == 1 || type == 2 || type == 3)
                    expectBytes({3, 4, 1});
                else
                    fail("filter kind " + std::to_string(type));
                // The other types share 44 bytes from here, the last four of them zero; types 3, 4
                // and 7 add more.
                expectBytes({1, 0, 0, 0});
                need(4 + 4 * 4 + 4 * 4 + 4);
                _pos += 4 + 16 + 16;
                skipZeros(4);
                // After the count come 4 free bytes, 4 zeros and 8 bytes per colour, so 3 colours
                // end 32 bytes later.
                if (type == 4 || type == 7) {
                    const int colors = s32();
                    if (colors < 0 || colors > 255)
                        fail("gradient colours");
                    need(4);
                    _pos += 4;
                    skipZeros(4);
                    need(static_cast<size_t>(colors) * 8);
                    _pos += static_cast<size_t>(colors) * 8;
                } else if (type == 3) {
                    need(8);
                    _pos += 8;
                }
            }
        } else if (flag != 0) {
            fail("filter flag");
        }
        u8(); // blend mode
    }

    // The part that sprites, buttons and symbols have in common; t is 2 for sprites and 0 for the
    // other two.
    void instancePart(PageObject &object, int t) {
        expectBytes({0, 0, static_cast<uint8_t>(t), 0, 1});
        colorTransformAndMode();
        if (!string().empty())
            fail("instance string not empty");
        object.number = u16();
    }

    // Expects the class tag to be consumed already. Children come before the class's own fields in
    // the stream, so the recursion through objectList has to happen first.
    PageObject pictureObject(int index, const std::string &name) {
        PageObject object;
        object.className = name;
        object.index = index;
        expectByte(_vv);
        object.flag = u8();
        object.children = objectList();
        if (name == "CPicShape") {
            object.shape = shapeBody();
        } else if (name == "CPicBitmap") {
            commonFields(object, 1, 2, 2);
            object.number = u16();
            if (_version >= 7)
                expectByte(0);
        } else if (name == "CPicSprite") {
            commonFields(object, 10, 14, 19);
            instancePart(object, 2);
            if (_version >= 7)
                skipZeros(3);
            if (_version == 8)
                filterBlock();
            expectBytes({0, 0, static_cast<uint8_t>(_version == 6 ? 6 : 8), static_cast<uint8_t>(_version == 6 ? 1 : 4),
                         0, 0, 0});
            // This byte matters in version 6 alone, where the string below is present only when it
            // is 1; from version 7 the string is always there.
            const int z = u8();
            skipZeros(11);
            if (_version >= 7 || z == 1)
                string();
            string();
            expectBytes({2, 0, 0, 0, 0, static_cast<uint8_t>(_version >= 7 ? 1 : 0), 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0});
            if (_version >= 7) {
                expectBytes({1, 0, 0, 0, 0});
                string();
            }
        } else if (name == "CPicButton") {
            commonFields(object, 10, 14, 19);
            instancePart(object, 0);
            if (_version >= 7)
                skipZeros(3);
            if (_version == 8)
                filterBlock();
            expectBytes({0, 0, static_cast<uint8_t>(_version == 6 ? 8 : 11),
                         static_cast<uint8_t>(_version == 6 ? 1 : 4), 0, 0, 0});
            const int z = u8();
            skipZeros(11);
            if (_version >= 7 || z == 1)
                string();
            expectByte(0);
            string();
            skipZeros(4);
        } else if (name == "CPicSymbol") {
            commonFields(object, 10, 14, 19);
            instancePart(object, 0);
            skipZeros(2);
            if (_version >= 7)
                skipZeros(3);
            if (_version == 8)
                expectBytes({0, 1, 0, 0});
        } else if (name == "CPicVideo") {
            commonFields(object, 0, 0, 0);
            expectBytes({1, 0});
        } else if (name == "CPicVideoStream") {
            commonFields(object, 3, 4, 4);
            if (s32() != 0 || s32() != 6400 || s32() != 0 || s32() != 4800)
                fail("video frame");
            expectByte(0);
            string();
            string();
            expectBytes({1, 0, 0, 0, 1, 0});
        } else if (name == "CPicText") {
            // Kept aside because object.text does not exist until the body has been read.
            const auto matrix = commonFields(object, 9, 12, 13);
            object.text = textBody();
            object.text->matrix = matrix;
        } else {
            fail("unknown picture class " + name);
        }
        // These three classes may carry a pivot. Shapes are left out because shapeBody has already
        // checked theirs.
        const bool pivoted = name == "CPicSprite" || name == "CPicButton" || name == "CPicSymbol";
        if (name != "CPicShape" && !pivoted && (object.pivotX != kNoPivot || object.pivotY != kNoPivot))
            fail(name + " with a pivot");
        return object;
    }

    // The length is checked before the iterators are formed, which must not run past the end of
    // the bytes.
    Bytes take(size_t n) {
        need(n);
        Bytes bytes(_bytes.begin() + static_cast<std::ptrdiff_t>(_pos),
                    _bytes.begin() + static_cast<std::ptrdiff_t>(_pos + n));
        _pos += n;
        return bytes;
    }

    // The stream stores bare little-endian units, so a byte order mark FF FE is put in front for
    // the decoder.
    std::string utf16(size_t units) {
        Bytes bytes{0xFF, 0xFE};
        const Bytes characters = take(units * 2);
        bytes.insert(bytes.end(), characters.begin(), characters.end());
        return decodeStringAllowingLoss(bytes, StringEncoding::UTF16);
    }

    // Version 6 writes a run's characters in the font's character set, counted in UTF-16 units: a double-byte
    // character of Shift-JIS or EUC-KR is one unit.
    std::string characters8(size_t units, StringEncoding encoding) {
        const size_t start = _pos;
        // The byte length is known only after walking the units: in Shift-JIS, 41 82 A0 is two
        // units in three bytes, as 82 is a lead byte that takes A0 with it.
        for (size_t i = 0; i < units; i++) {
            const uint8_t lead = u8();
            const bool twoBytes = encoding == StringEncoding::ShiftJIS
                                      ? (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)
                                      : encoding == StringEncoding::EUCKR && lead >= 0x81;
            if (twoBytes)
                u8();
        }
        return decodeStringAllowingLoss(ByteView(_bytes.data() + start, _pos - start), encoding);
    }

    PageRun run(bool counted) {
        PageRun run;
        run.counted = counted;
        // The count opens the run but the characters close it, so it is held until the end; a run
        // without a count has no characters.
        const size_t units = counted ? static_cast<size_t>(u16()) : 0;
        if (units > 512)
            fail("run of more than 512 units");
        expectByte(_version == 6 ? 7 : _version == 7 ? 10 : 12);
        run.height = s16();
        Bytes name;
        if (_version == 6) {
            // A length byte of 255 announces a 16-bit length behind it.
            size_t length = u8();
            if (length == 255)
                length = static_cast<size_t>(u16());
            name = take(length);
        } else {
            run.fontName = utf16(u8());
        }
        run.color = take(4);
        run.style = take(8);
        // The name precedes the style bytes that tell its encoding, so its raw bytes wait until
        // those are read.
        if (_version == 6)
            run.fontName = decodeStringAllowingLoss(name, run.style[1] == 0x80 ? StringEncoding::ShiftJIS
                                                                               : StringEncoding::MacRoman);
        run.leading = s16();
        run.indent = s16();
        run.leftMargin = s16();
        run.rightMargin = s16();
        skipZeros(2);
        run.link = _version == 6 ? shortString() : utf16(u8());
        skipZeros(4);
        if (_version >= 7)
            expectByte(0);
        if (_version == 8) {
            expectBytes({2, 0, 0, 0, 0, 0, 0, 0, 0, 0});
            // Version 8 stores the link twice, and both copies have to agree.
            if (utf16(u8()) != run.link)
                fail("second link differs");
        }
        run.text = _version >= 7 ? utf16(units)
                                 : characters8(units, run.style[1] == 0x80 ? StringEncoding::ShiftJIS
                                                      : run.style[0] == 3  ? StringEncoding::EUCKR
                                                                           : StringEncoding::MacRoman);
        return run;
    }

    std::vector<PageRun> runList(bool announced) {
        std::vector<PageRun> list;
        if (announced) {
            list.push_back(run(false));
            if (!list.back().text.empty())
                fail("announced empty run with characters");
        }
        // The count is peeked, not consumed, since run reads it itself. A count of 0 is the end
        // mark, which is why an empty run cannot be written with one.
        while (peek16() != 0)
            list.push_back(run(true));
        _pos += 2;
        return list;
    }

    PageText textBody() {
        PageText text;
        text.left = s32();
        text.right = s32();
        text.top = s32();
        text.bottom = s32();
        expectBytes({0, 1});
        text.flags = take(4);
        text.maxLength = u16();
        text.variableName = string();
        // An empty field announces its one run, which has no count.
        text.runs = runList(text.flags[1] & 0x40);
        text.instanceName = string();
        skipZeros(8);
        // The condition itself consumes the two strings, which exist from version 7 on; below
        // that, nothing is read.
        if (_version >= 7 && (!string().empty() || !string().empty()))
            fail("text tail strings not empty");
        if (_version == 8)
            skipZeros(3);
        return text;
    }

    // Reads objects until a 16-bit 0 stands where a class tag would, and consumes that 0 too.
    std::vector<PageObject> objectList() {
        std::vector<PageObject> list;
        while (peek16() != 0) {
            int index = 0;
            const std::string name = classTag(index);
            list.push_back(pictureObject(index, name));
        }
        _pos += 2;
        return list;
    }

    // Expects the frame's tag and version to be consumed. It returns either after a morph record,
    // directly before the next frame's tag, or after the plain tail, which leaves the next tag to
    // read.
    PageFrame readFrame(int index) {
        PageFrame frame;
        frame.index = index;
        frame.objects = objectList();
        frame.ownShape = shapeBody();
        expectByte(_version == 6 ? 22 : _version == 7 ? 23 : 24);
        frame.span = u16();
        if (frame.span < 1)
            fail("span below 1");
        frame.tween = u8();
        expectBytes({6, 0, 0});
        frame.sound = u16();
        // Sound envelope points take 8 bytes each and are passed over without being kept.
        const int points = u16();
        need(static_cast<size_t>(points) * 8);
        _pos += static_cast<size_t>(points) * 8;
        u16(); // loops
        const int sync = u8();
        if (sync != 0 && sync != 3)
            fail("sync");
        need(10);
        _pos += 10;
        frame.label = string();
        expectBytes({static_cast<uint8_t>(_version == 6 ? 1 : 4), 0, 0, 0});
        // With 1, an extra zero byte follows the string below; with 2 it is absent.
        const int f = u8();
        if (f != 1 && f != 2)
            fail("actions flag");
        skipZeros(3);
        skipZeros(8);
        string();
        if (f == 1)
            expectByte(0);
        skipZeros(11);
        // A nonzero word here is the class tag of a morph shape, and a plain frame has zeros in
        // its place.
        if (peek16() != 0) {
            int morphIndex = 0;
            if (classTag(morphIndex) != "CPicMorphShape")
                fail("not a morph shape");
            frame.morph = true;
            expectBytes({2, 0, 2});
            need(56);
            _pos += 56;
            skipZeros(4);
            PageShape styles;
            const int fills = u16();
            for (int i = 0; i < fills; i++)
                fillRecord(styles, true);
            const int lines = u16();
            need(static_cast<size_t>(lines) * 10);
            _pos += static_cast<size_t>(lines) * 10;
            skipZeros(6);
            string();
            expectBytes({1, 0, 0, 0});
            skipZeros(8);
            if (_version == 8) {
                expectBytes({1, 0, 0, 0});
                skipZeros(4);
            }
            // A morph needs a following frame, so read relies on the tag being here and does not
            // look for it again.
            if (!peekBytes({0x05, 0x80}))
                fail("morph shape without the next frame");
            return frame;
        }
        skipZeros(8);
        string();
        expectBytes({1, 0, 0, 0});
        skipZeros(8);
        if (_version == 8)
            expectBytes({1, 0, 0, 0});
        return frame;
    }

    // The index must belong to a layer already met; one given to a frame or picture fails by its
    // class name.
    void expectMaskReference(int reference) {
        auto it = _objects.find(reference);
        if (reference <= 0 || it == _objects.end() || it->second != "CPicLayer")
            fail("mask reference " + std::to_string(reference) + " names no layer");
    }

    // Reads what follows the frames of a layer and, unless this is the last one, the opening tags
    // of the next layer and frame.
    LayerEnd readLayerRecord(PageLayer &layer) {
        LayerEnd end;
        if (u16() != 0)
            fail("frames not closed");
        if (_version == 8)
            skipZeros(4);
        if (s32() != kNoPivot || s32() != kNoPivot)
            fail("layer pivot");
        if (_version == 8)
            skipZeros(2);
        expectByte(_version == 6 ? 10 : 11);
        layer.name = string();
        expectBytes({0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x4F, 0x80, 0xFF, 0xFF, 0, 0, 0, 0, 1, 0, 0, 0});
        layer.type = u8();
        if (layer.type == 4) {
            layer.kind = 4;
            expectBytes({0, 0, 1, 0, 1, 0});
            // The reference is optional. A 0 here begins the closing pattern of the last layer,
            // and 0x8003 is the tag of the next layer.
            const int next = peek16();
            if (next != 0 && next != 0x8003) {
                layer.reference = u16();
                expectMaskReference(layer.reference);
            }
        } else if (layer.type == 0) {
            // This word separates three cases: 0 is an ordinary layer, 0x8003 is the tag of a mask
            // layer that starts at once, and another value is the index of a layer.
            const int first = u16();
            if (first == 0) {
                expectBytes({1, 0});
            } else if (first == 0x8003) {
                layer.kind = 5;
                // The mask layer begins here; its frames come next.
                const int maskIndex = ++_count;
                // The tag was taken as a plain number above, so classTag never saw it; the index
                // is counted and registered by hand.
                _objects[maskIndex] = "CPicLayer";
                expectVersion();
                end.nextLayer = maskIndex;
                end.nextFrame = expectReference("CPicFrame");
                expectVersion();
                return end;
            } else {
                layer.kind = 5;
                layer.reference = first;
                expectMaskReference(first);
                expectVersion();
                // The reference may be repeated after the version bytes, and the copy must go
                // before the end is looked for.
                if (peek16() == first)
                    _pos += 2;
            }
        } else {
            fail("layer type " + std::to_string(layer.type));
        }
        // Tested before a next layer is expected, because this pattern stands in place of its tag.
        if (peekBytes({0, 0, 0, 0, 0, 0x80, 0, 0})) {
            _pos += 8;
            end.last = true;
            return end;
        }
        if (layer.kind != 5 || peek16() == 0x8003) {
            end.nextLayer = expectReference("CPicLayer");
            expectVersion();
        } else {
            fail("masked layer continues without a layer");
        }
        end.nextFrame = expectReference("CPicFrame");
        expectVersion();
        return end;
    }

    uint8_t _vv;
    // Class name of each object by archive index; the indexes taken by the classes themselves are
    // not entered.
    std::map<int, std::string> _objects;
};
