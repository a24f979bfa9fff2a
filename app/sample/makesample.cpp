// Writes the sample movie the viewer opens when it is given none: two shapes, a sprite that moves one of them,
// a button with an action, frame actions and a label, over two frames.

#include "model/SWFTag.h"
#include "model/io/SWFMutableData.h"
#include "platform/AffineTransform.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <initializer_list>

namespace {

// SWF coordinates count twentieths of a pixel, so a 100 pixel side is written as 100 * 20 = 2000
// twips.
constexpr int twips = 20;

// Shape records in twips: edges are relative, the move is absolute.
class ShapeRecords {
public:
    explicit ShapeRecords(SWFMutableData &out) : _out(out) {}

    // Both coordinates share one field width, so the larger of the two bit counts is used. The
    // fill and line indexes take one bit each, matching the index widths defineShape writes before
    // the records.
    void moveTo(int x, int y, int fill, int line) {
        _out.writeUBits(1, 0);
        _out.writeUBits(5, 0b01101); // no new styles; line style, fill style 1, move to
        int bits = std::max(SWFMutableData::bitCount(x), SWFMutableData::bitCount(y));
        _out.writeUBits(5, bits);
        _out.writeSBits(bits, x);
        _out.writeSBits(bits, y);
        _out.writeUBits(1, fill);
        _out.writeUBits(1, line);
    }
    void lineTo(int dx, int dy) {
        // The width is stored less 2 in four bits, so it lies between 2 and 17. The floor of 2
        // keeps a zero delta from giving a negative field, and a delta must fit in 17 signed bits.
        int bits = std::max({SWFMutableData::bitCount(dx), SWFMutableData::bitCount(dy), 2});
        _out.writeUBits(2, 0b11);
        _out.writeUBits(4, bits - 2);
        _out.writeUBits(1, 1); // general line
        _out.writeSBits(bits, dx);
        _out.writeSBits(bits, dy);
    }
    // The control point is relative to the pen and the anchor relative to the control point. From
    // (800, 0), curveTo(0, 800, -800, 0) has its control at (800, 800) and ends at (0, 800).
    void curveTo(int cx, int cy, int ax, int ay) {
        int bits = std::max({SWFMutableData::bitCount(cx), SWFMutableData::bitCount(cy), SWFMutableData::bitCount(ax),
                             SWFMutableData::bitCount(ay), 2});
        _out.writeUBits(2, 0b10);
        _out.writeUBits(4, bits - 2);
        for (int v : {cx, cy, ax, ay})
            _out.writeSBits(bits, v);
    }
    void end() {
        // Six zero bits end the records; the flush pads to a whole byte, as tag data is counted in
        // bytes.
        _out.writeUBits(6, 0);
        _out.flushBits();
    }

private:
    SWFMutableData &_out;
};

// DefineShape with one solid fill and one line; `draw` writes the records.
template <typename Draw> Bytes defineShape(int id, Rect bounds, Color fill, Color line, Draw draw) {
    SWFMutableData out;
    out.writeUI16(id);
    out.writeRect(bounds);
    out.writeUI8(1);
    out.writeUI8(0x00);
    out.writeColor(fill, false);
    out.writeUI8(1);
    out.writeUI16(2 * twips);
    out.writeColor(line, false);
    // One bit each for the fill and line indexes: enough for 0, none, and 1, the single style. A
    // second style would need wider indexes here and in moveTo.
    out.writeUBits(4, 1);
    out.writeUBits(4, 1);
    ShapeRecords records(out);
    draw(records);
    records.end();
    return out.data();
}

Bytes placeObject(int id, int depth, float x, float y) {
    SWFMutableData out;
    out.writeUI8(0x06); // has character, has matrix
    out.writeUI16(depth);
    out.writeUI16(id);
    out.writeTransform(AffineTransform(1, 0, 0, 1, x, y));
    return out.data();
}

// The matrix replaces the one the object had at that depth, so x and y are a new position, not an
// offset.
Bytes moveObject(int depth, float x, float y) {
    SWFMutableData out;
    out.writeUI8(0x05); // move, has matrix
    out.writeUI16(depth);
    out.writeTransform(AffineTransform(1, 0, 0, 1, x, y));
    return out.data();
}

Bytes traceAndStop(const char *message) {
    SWFMutableData out;
    out.writeUI8(0x96); // push a string
    // The count covers the type byte and the string's closing zero besides the text: the 12
    // characters of "Sample movie" give 14.
    out.writeUI16(static_cast<int>(std::char_traits<char>::length(message)) + 2);
    out.writeUI8(0);
    out.writeString(message, StringEncoding::UTF8);
    out.writeUI8(0x26); // trace
    out.writeUI8(0x07); // stop
    out.writeUI8(0x00);
    return out.data();
}

Bytes button(int id, int shapeID) {
    SWFMutableData records;
    for (int states : {0x07, 0x08}) { // up, over and down; then the hit area
        records.writeUI8(states);
        records.writeUI16(shapeID);
        records.writeUI16(1);
        records.writeTransform(AffineTransform());
        records.writeUBits(1, 0); // identity colour transform
        records.writeUBits(1, 0);
        records.writeUBits(4, 1);
        records.flushBits();
    }
    records.writeUI8(0);
    SWFMutableData out;
    out.writeUI16(id);
    out.writeUI8(0);
    // The offset to the actions is counted from the offset field itself, whose own two bytes are
    // the 2. The records are built apart because their length is needed here, ahead of them.
    out.writeUI16(static_cast<int>(records.length()) + 2);
    out.appendBytes(records.data());
    out.writeUI16(0);   // the last condition
    out.writeUI8(0x08); // on release
    out.writeUI8(0x00);
    out.writeUI8(0x06); // play
    out.writeUI8(0x00);
    return out.data();
}

// A sprite carries its own tag list with its own frames and depths. Shape 2 must be defined
// earlier in the movie than the sprite that places it.
Bytes sprite(int id) {
    SWFMutableData out;
    out.writeUI16(id);
    out.writeUI16(2);
    appendTagRecord(out, 26, placeObject(2, 1, 0, 0));
    appendTagRecord(out, 1, {});
    appendTagRecord(out, 26, moveObject(1, 40, 0));
    appendTagRecord(out, 1, {});
    appendTagRecord(out, 0, {});
    return out.data();
}

// The body is built first because the header holds the length of the whole file. Definitions come
// before the tags that place them, and both frames stop, so the button's play action leads from
// the first to the second.
Bytes sampleMovie() {
    const Color orange{1, 0.54f, 0, 1}, brown{0.36f, 0.2f, 0, 1}, blue{0.2f, 0.4f, 0.9f, 1}, navy{0, 0, 0.4f, 1};
    SWFMutableData body;
    body.writeRect(Rect(0, 0, 550, 400));
    // Frame rate as 8.8 fixed point: 12 << 8 is 12 frames a second.
    body.writeUI16(12 << 8);
    // Must equal the number of show-frame tags (code 1) added to the body, here two.
    body.writeUI16(2);
    SWFMutableData background;
    background.writeColor(Color{1, 1, 1, 1}, false);
    appendTagRecord(body, 9, background.data());
    appendTagRecord(body, 2, defineShape(1, Rect(0, 0, 100, 100), orange, brown, [](ShapeRecords &r) {
                        r.moveTo(0, 0, 1, 1);
                        r.lineTo(100 * twips, 0);
                        r.lineTo(0, 100 * twips);
                        r.lineTo(-100 * twips, 0);
                        r.lineTo(0, -100 * twips);
                    }));
    appendTagRecord(body, 2, defineShape(2, Rect(-40, -40, 80, 80), blue, navy, [](ShapeRecords &r) {
                        const int q = 40 * twips;
                        r.moveTo(q, 0, 1, 1);
                        r.curveTo(0, q, -q, 0);
                        r.curveTo(-q, 0, 0, -q);
                        r.curveTo(0, -q, q, 0);
                        r.curveTo(q, 0, 0, q);
                    }));
    appendTagRecord(body, 39, sprite(3));
    appendTagRecord(body, 34, button(4, 1));
    appendTagRecord(body, 26, placeObject(1, 1, 50, 50));
    appendTagRecord(body, 26, placeObject(3, 2, 300, 120));
    appendTagRecord(body, 26, placeObject(4, 3, 100, 250));
    SWFMutableData label;
    label.writeString("start", StringEncoding::UTF8);
    appendTagRecord(body, 43, label.data());
    appendTagRecord(body, 12, traceAndStop("Sample movie"));
    appendTagRecord(body, 1, {});
    appendTagRecord(body, 12, traceAndStop("Second frame"));
    appendTagRecord(body, 1, {});
    appendTagRecord(body, 0, {});

    SWFMutableData file;
    file.appendBytes(ByteView(reinterpret_cast<const uint8_t *>("FWS"), 3));
    file.writeUI8(6);
    // The 8 is the header itself: 3 signature bytes, 1 version byte and 4 length bytes.
    file.writeUI32(static_cast<uint32_t>(8 + body.length()));
    file.appendBytes(body.data());
    return file.data();
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: makesample OUT.swf\n");
        return 2;
    }
    Bytes movie = sampleMovie();
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char *>(movie.data()), static_cast<std::streamsize>(movie.size()));
    return out ? 0 : 1;
}
