/*
 * Turns filter bodies into objects and back. filterWithType picks a class by id and lets the new
 * object read its body at the shared cursor; the glow, shadow, bevel and gradient kinds put their
 * bodies together from common helpers for geometry and flags. The bodies carry no length, so a
 * reader must take exactly the bytes its writer gives, or whatever follows is read from the wrong
 * place. For the same reason a missing colour is written as a default and not left out.
 */
#include "model/filters/Filter.h"

#include "platform/PlatformException.h"

#include <algorithm>

namespace {

// Gives each class a plain function of the same signature, so that one table can hold them all.
template <class T> std::unique_ptr<Filter> make(int type) {
    return std::make_unique<T>(type);
}

// The class of each SWF filter id.
constexpr std::array<std::unique_ptr<Filter> (*)(int), 8> kFilterClasses = {
    make<DropShadowFilter>,   make<BlurFilter>,        make<GlowFilter>,        make<BevelFilter>,
    make<GradientGlowFilter>, make<ConvolutionFilter>, make<ColorMatrixFilter>, make<GradientBevelFilter>,
};

int flag(uint32_t bit) {
    return bit ? 1 : 0;
}

} // namespace

// For an id outside 0 to 7 the result is null and the cursor does not move: the length of such a
// body is not known here.
std::unique_ptr<Filter> Filter::filterWithType(int type, SWFData &data) {
    if (type < 0 || type >= static_cast<int>(kFilterClasses.size()))
        return nullptr;
    // The id is the index into the table, so its order must not change: id 3 makes a BevelFilter.
    auto filter = kFilterClasses[type](type);
    filter->loadDataRepresentation(data);
    return filter;
}

// The virtual writer supplies the body of the actual class, without the id byte.
Bytes Filter::dataRepresentation() const {
    SWFMutableData out;
    writeDataRepresentation(out);
    return out.takeData();
}

void BlurFilter::loadDataRepresentation(SWFData &data) {
    _blurX = data.float32();
    _blurY = data.float32();
    // The passes take the high five bits of the last byte and three unused bits complete it: 3
    // passes are 0x18.
    _passes = static_cast<int32_t>(data.readUBits(5));
    data.readUBits(3);
}

void BlurFilter::writeDataRepresentation(SWFMutableData &out) const {
    out.writeFloat32(_blurX);
    out.writeFloat32(_blurY);
    // The mask keeps the passes from spilling into other bits; the field holds 0 to 31, and 33
    // would be written as 1.
    out.writeUBits(5, static_cast<uint32_t>(_passes) & 0x1F);
    out.writeUBits(3, 0);
    out.flushBits();
}

// The pointer does two jobs: it receives the fourth flag and, by being null or not, tells which
// layout the body has. Three flags with five bits or four flags with four bits both fill one byte.
void GlowFilter::readFlags(SWFData &data, uint8_t *onTop) {
    _innerMode = flag(data.readUBits(1));
    _knockout = flag(data.readUBits(1));
    _compositeSource = flag(data.readUBits(1));
    if (onTop)
        *onTop = flag(data.readUBits(1));
    _passes = static_cast<int32_t>(data.readUBits(onTop ? 4 : 5));
}

void GlowFilter::writeFlags(SWFMutableData &out, const uint8_t *onTop) const {
    out.writeUBits(1, _innerMode ? 1 : 0);
    out.writeUBits(1, _knockout ? 1 : 0);
    out.writeUBits(1, _compositeSource ? 1 : 0);
    if (onTop)
        out.writeUBits(1, *onTop ? 1 : 0);
    // With only the composite flag set and 3 passes, the byte is 0x23 without an on-top flag, and
    // 0x33 with that flag present and set.
    out.writeUBits(onTop ? 4 : 5, static_cast<uint32_t>(_passes) & (onTop ? 0x0F : 0x1F));
    out.flushBits();
}

void GlowFilter::loadDataRepresentation(SWFData &data) {
    _color = data.readColorWithAlpha(true);
    _blurX = data.float32();
    _blurY = data.float32();
    _strength = data.float16();
    readFlags(data, nullptr);
}

void GlowFilter::writeDataRepresentation(SWFMutableData &out) const {
    out.writeColor(_color.value_or(Color()), true);
    out.writeFloat32(_blurX);
    out.writeFloat32(_blurY);
    out.writeFloat16(_strength);
    writeFlags(out, nullptr);
}

// The angle comes before the distance in the body, though the fields are declared the other way
// round. Colours are read before this call and flags after it.
void DropShadowFilter::readGeometry(SWFData &data) {
    _blurX = data.float32();
    _blurY = data.float32();
    _angle = data.float32();
    _distance = data.float32();
    _strength = data.float16();
}

void DropShadowFilter::writeGeometry(SWFMutableData &out) const {
    out.writeFloat32(_blurX);
    out.writeFloat32(_blurY);
    out.writeFloat32(_angle);
    out.writeFloat32(_distance);
    out.writeFloat16(_strength);
}

void DropShadowFilter::loadDataRepresentation(SWFData &data) {
    _color = data.readColorWithAlpha(true);
    readGeometry(data);
    readFlags(data, nullptr);
}

void DropShadowFilter::writeDataRepresentation(SWFMutableData &out) const {
    out.writeColor(_color.value_or(Color()), true);
    writeGeometry(out);
    writeFlags(out, nullptr);
}

void BevelFilter::loadDataRepresentation(SWFData &data) {
    _color = data.readColorWithAlpha(true);
    _highlightColor = data.readColorWithAlpha(true);
    readGeometry(data);
    // Passing the address of _onTop selects the layout with four flags and four bits of passes.
    readFlags(data, &_onTop);
}

void BevelFilter::writeDataRepresentation(SWFMutableData &out) const {
    out.writeColor(_color.value_or(Color()), true);
    out.writeColor(_highlightColor.value_or(Color()), true);
    writeGeometry(out);
    writeFlags(out, &_onTop);
}

// The count follows the colours, and the writer follows the count. Ratios are set separately: 3
// colours with 2 ratios write 0 as the third ratio.
void GradientFilter::setGradientColors(std::vector<Color> colors) {
    _gradientColors = std::move(colors);
    _numColors = static_cast<uint32_t>(_gradientColors.size());
}

void GradientFilter::loadDataRepresentation(SWFData &data) {
    _numColors = static_cast<uint32_t>(data.readUI8());
    // Emptied first because the loops append; a second load would otherwise add to the old lists.
    _gradientColors.clear();
    _gradientRatios.clear();
    // All colours stand before all ratios, hence two loops: a count of 2 means 8 bytes of colours,
    // then 2 of ratios.
    for (uint32_t i = 0; i < _numColors; i++)
        _gradientColors.push_back(data.readColorWithAlpha(true));
    for (uint32_t i = 0; i < _numColors; i++)
        _gradientRatios.push_back(data.readUI8());
    readGeometry(data);
    readFlags(data, &_onTop);
}

void GradientFilter::writeDataRepresentation(SWFMutableData &out) const {
    // The count and both lists must agree; a list set shorter than the count writes zeros for the rest.
    uint32_t n = std::min<uint32_t>(_numColors, 255);
    // The count field is one byte, so of 300 colours the first 255 are written.
    out.writeUI8(static_cast<int>(n));
    for (uint32_t i = 0; i < n; i++)
        out.writeColor(i < _gradientColors.size() ? _gradientColors[i] : Color{0, 0, 0, 0}, true);
    for (uint32_t i = 0; i < n; i++)
        out.writeUI8(i < _gradientRatios.size() ? _gradientRatios[i] & 0xFF : 0);
    writeGeometry(out);
    writeFlags(out, &_onTop);
}

void ColorMatrixFilter::setMatrix(std::span<const float, 20> values) {
    std::copy(values.begin(), values.end(), _matrix.begin());
}

void ColorMatrixFilter::loadDataRepresentation(SWFData &data) {
    for (float &v : _matrix)
        v = data.readFloat();
}

void ColorMatrixFilter::writeDataRepresentation(SWFMutableData &out) const {
    for (float v : _matrix)
        out.writeFloat(v);
}

// Goes by the current matrixX and matrixY, so set those first. At 3 by 3, five values fill the
// start and the last four stay 0; surplus values are dropped, and a negative size counts as 0.
void ConvolutionFilter::setMatrix(std::span<const float> values) {
    size_t n = static_cast<size_t>(std::max(_matrixX, 0)) * static_cast<size_t>(std::max(_matrixY, 0));
    _matrix.assign(n, 0.0f);
    std::copy_n(values.begin(), std::min(n, values.size()), _matrix.begin());
}

void ConvolutionFilter::loadDataRepresentation(SWFData &data) {
    _matrixX = data.readUI8();
    _matrixY = data.readUI8();
    _divisor = data.readFloat();
    _bias = data.readFloat();
    uint32_t n = static_cast<uint32_t>(_matrixX * _matrixY);
    // Checked before the resize, so a short body raises without the matrix being allocated. A 3 by
    // 3 matrix needs 36 bytes: with 35 left, 35 / 4 is 8, less than 9.
    if (data.remaining() / 4 < n)
        throw RangeException("convolution matrix runs past the end of the filter");
    _matrix.resize(n);
    for (float &v : _matrix)
        v = data.readFloat();
    _defaultColor = data.readColorWithAlpha(true);
    // Six unused bits fill up the byte; clamp has the value 2 and preserve alpha the value 1.
    data.readUBits(6);
    _clamp = flag(data.readUBits(1));
    _preserveAlpha = flag(data.readUBits(1));
}

void ConvolutionFilter::writeDataRepresentation(SWFMutableData &out) const {
    out.writeUI8(_matrixX);
    out.writeUI8(_matrixY);
    out.writeFloat(_divisor);
    out.writeFloat(_bias);
    size_t n = static_cast<size_t>(std::max(_matrixX, 0)) * static_cast<size_t>(std::max(_matrixY, 0));
    // Counts by the sizes already written, not by the list, because the reader expects exactly
    // that many floats. A 2 by 2 matrix whose matrixX was raised to 3 gets two zeros at its end.
    for (size_t i = 0; i < n; i++)
        out.writeFloat(i < _matrix.size() ? _matrix[i] : 0.0f);
    out.writeColor(_defaultColor.value_or(Color()), true);
    out.writeUBits(6, 0);
    out.writeUBits(1, _clamp ? 1 : 0);
    out.writeUBits(1, _preserveAlpha ? 1 : 0);
    out.flushBits();
}
