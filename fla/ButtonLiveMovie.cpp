// The movie that a push-button component record carries: one grey button with a dark outline on one frame.
#include "fla/FLA.h"

#include "model/io/SWFMutableData.h"

namespace {

// Writes a record header with the length in the low 6 bits and the code above them: code 9 with 3
// bytes gives 9 * 64 + 3 = 579. The value 63 says that a 32-bit length follows, so a body of
// exactly 63 bytes already takes the long form.
void appendTag(int code, const Bytes &body, SWFMutableData &movie) {
    if (body.size() < 63) {
        movie.writeUI16(code << 6 | static_cast<int>(body.size()));
    } else {
        movie.writeUI16(code << 6 | 63);
        movie.writeUI32(static_cast<uint32_t>(body.size()));
    }
    movie.appendBytes(body);
}

Bytes buildButtonLiveMovie() {
    constexpr int widthTwips = 2000, heightTwips = 440;
    const Rect stage(0, 0, widthTwips / 20.0f, heightTwips / 20.0f);

    SWFMutableData shape;
    shape.writeUI16(1);
    shape.writeRect(stage);
    shape.writeUI8(1); // fill styles
    shape.writeUI8(0x00);
    shape.writeColor(Color::colorWithDeviceRed(0.8f, 0.8f, 0.8f, 1.0f), false);
    shape.writeUI8(1); // line styles
    shape.writeUI16(20);
    shape.writeColor(Color::colorWithDeviceRed(0.4f, 0.4f, 0.4f, 1.0f), false);
    shape.writeUBits(4, 1);
    shape.writeUBits(4, 1);
    // Move to the origin with fill 1 and line 1, then the four sides.
    shape.writeUBits(6, 0b001101);
    // The flags fix the order of what follows: the move's bit width and two 1-bit zeros, the fill
    // index, the line index.
    shape.writeUBits(5, 1);
    shape.writeSBits(1, 0);
    shape.writeSBits(1, 0);
    shape.writeUBits(1, 1);
    shape.writeUBits(1, 1);
    // 13 signed bits hold -4096 to 4095, enough for 2000 either way; the edge record stores the
    // width less 2, here 11.
    constexpr int bits = 13;
    for (const auto &[vertical, delta] :
         {std::pair{false, widthTwips}, {true, heightTwips}, {false, -widthTwips}, {true, -heightTwips}}) {
        shape.writeUBits(2, 0b11);
        shape.writeUBits(4, bits - 2);
        shape.writeUBits(1, 0);
        shape.writeUBits(1, vertical ? 1 : 0);
        shape.writeSBits(bits, delta);
    }
    shape.writeUBits(6, 0);
    shape.flushBits();

    SWFMutableData button;
    button.writeUI16(2);
    button.writeUI8(0);
    button.writeUI16(0);   // no conditions
    button.writeUI8(0x0F); // up, over, down and hit states
    button.writeUI16(1);
    button.writeUI16(1);
    button.writeTransform(AffineTransform());
    button.writeColorTransform(SWFColorTransform(), true);
    button.writeUI8(0);

    SWFMutableData place;
    place.writeUI8(0x06);
    place.writeUI16(1);
    place.writeUI16(2);
    place.writeTransform(AffineTransform());

    SWFMutableData body;
    body.writeRect(stage);
    body.writeUI16(12 << 8);
    body.writeUI16(1);
    // Each ID is defined before its use: shape 1, then button 2 that shows it, then the placement
    // of button 2.
    appendTag(9, Bytes{0xFF, 0xFF, 0xFF}, body);
    appendTag(2, shape.data(), body);
    appendTag(34, button.data(), body);
    appendTag(26, place.data(), body);
    appendTag(1, {}, body);
    appendTag(0, {}, body);

    SWFMutableData movie;
    movie.appendBytes(Bytes{'F', 'W', 'S', 6});
    // The length counts the whole file, including the 8 bytes of signature, version and this
    // field.
    movie.writeUI32(static_cast<uint32_t>(8 + body.length()));
    movie.appendBytes(body.data());
    return movie.takeData();
}

} // namespace

const Bytes &FLA::buttonLiveMovie() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const Bytes movie = buildButtonLiveMovie();
    return movie;
}
