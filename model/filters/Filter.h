/*
 * Models the display filters as classes that inherit one another's fields: blur passes them to
 * glow, then shadow, bevel and the gradient kinds, while the two matrix filters stand directly
 * under Filter. What is inherited is storage and helpers, not layout: each class with a different
 * body replaces both reader and writer whole and does not call its parent's. A filter comes from
 * filterWithType or a constructor, is changed through its setters and is then written. Numeric
 * setters store what they are given; passes and ratios are cut to their field width only on
 * writing.
 */
#pragma once

#include "model/io/SWFData.h"
#include "model/io/SWFMutableData.h"
#include "platform/Color.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// The display filters of a filter list, one class per SWF filter id. Each class reads and writes its own body;
// the list writes the id byte before it.
class Filter {
public:
    explicit Filter(int type) : _type(type) {}
    // Virtual because filters are owned and destroyed through pointers to Filter.
    virtual ~Filter() = default;

    // The filter of that id read from the body at the cursor; none for an id no class stands for.
    static std::unique_ptr<Filter> filterWithType(int type, SWFData &data);

    [[nodiscard]] int type() const { return _type; }
    // The defaults read and write nothing, so a class that overrides neither has an empty body.
    virtual void loadDataRepresentation(SWFData &) {}
    virtual void writeDataRepresentation(SWFMutableData &) const {}
    [[nodiscard]] Bytes dataRepresentation() const;

protected:
    int32_t _type;
};

// The blur sizes and passes declared here also serve the glow, shadow, bevel and gradient kinds.
class BlurFilter : public Filter {
public:
    using Filter::Filter;
    void loadDataRepresentation(SWFData &data) override;
    void writeDataRepresentation(SWFMutableData &out) const override;

    [[nodiscard]] float blurX() const { return _blurX; }
    void setBlurX(float v) { _blurX = v; }
    [[nodiscard]] float blurY() const { return _blurY; }
    void setBlurY(float v) { _blurY = v; }
    [[nodiscard]] int passes() const { return _passes; }
    void setPasses(int v) { _passes = v; }

protected:
    float _blurX = 0;
    float _blurY = 0;
    // Five bits in blur, glow and shadow bodies, so 0 to 31; four in bevel and gradient bodies, so
    // 0 to 15.
    int32_t _passes = 0;
};

// The body starts with the colour and packs the flags into the same byte as the passes, so
// BlurFilter's reader and writer do not fit it.
class GlowFilter : public BlurFilter {
public:
    using BlurFilter::BlurFilter;
    void loadDataRepresentation(SWFData &data) override;
    void writeDataRepresentation(SWFMutableData &out) const override;

    [[nodiscard]] const std::optional<Color> &color() const { return _color; }
    void setColor(std::optional<Color> c) { _color = c; }
    [[nodiscard]] float strength() const { return _strength; }
    void setStrength(float v) { _strength = v; }
    // These three flags have no setters: they come from a body that was read and are 0 in a new
    // filter.
    [[nodiscard]] int innerMode() const { return _innerMode; }
    [[nodiscard]] int knockout() const { return _knockout; }
    [[nodiscard]] int compositeSource() const { return _compositeSource; }

protected:
    // The flag bits that follow the strength in every glow-like body, then the passes in the bits left:
    // the bevel kinds have a fourth flag, on top, and four bits of passes.
    void readFlags(SWFData &data, uint8_t *onTop);
    // Must get a null pointer for exactly those kinds that read with one, or the passes land in
    // other bits.
    void writeFlags(SWFMutableData &out, const uint8_t *onTop) const;

    // Empty in a new filter; the writer then puts a default Color in its place.
    std::optional<Color> _color;
    float _strength = 0;
    uint8_t _innerMode = 0;
    uint8_t _knockout = 0;
    uint8_t _compositeSource = 0;
};

// Keeps the colour in front and the flag byte of the glow at the end, with angle and distance
// added between the blur and the strength.
class DropShadowFilter : public GlowFilter {
public:
    using GlowFilter::GlowFilter;
    void loadDataRepresentation(SWFData &data) override;
    void writeDataRepresentation(SWFMutableData &out) const override;

    [[nodiscard]] float distance() const { return _distance; }
    void setDistance(float v) { _distance = v; }
    [[nodiscard]] float angle() const { return _angle; }
    void setAngle(float v) { _angle = v; }

protected:
    // Blur x and y, angle, distance and strength, in the order of the bodies.
    void readGeometry(SWFData &data);
    // Leaves out colours and flags, since those differ among the kinds that call it.
    void writeGeometry(SWFMutableData &out) const;

    float _distance = 0;
    float _angle = 0;
};

class BevelFilter : public DropShadowFilter {
public:
    using DropShadowFilter::DropShadowFilter;
    void loadDataRepresentation(SWFData &data) override;
    void writeDataRepresentation(SWFMutableData &out) const override;

    [[nodiscard]] const std::optional<Color> &highlightColor() const { return _highlightColor; }
    void setHighlightColor(std::optional<Color> c) { _highlightColor = c; }
    [[nodiscard]] int onTop() const { return _onTop; }
    // Any value but 0 becomes 1.
    void setOnTop(int v) { _onTop = v ? 1 : 0; }

protected:
    std::optional<Color> _highlightColor;
    // A byte and not a bool because readFlags and writeFlags take its address as a uint8_t
    // pointer.
    uint8_t _onTop = 0;
};

// The colour and ratio lists that the gradient glow and the gradient bevel share.
class GradientFilter : public BevelFilter {
public:
    using BevelFilter::BevelFilter;
    // The inherited colour and highlight colour have no place in this body: the reader leaves them
    // alone, and setting them does not change the bytes written.
    void loadDataRepresentation(SWFData &data) override;
    void writeDataRepresentation(SWFMutableData &out) const override;

    [[nodiscard]] uint32_t numColors() const { return _numColors; }
    [[nodiscard]] const std::vector<Color> &gradientColors() const { return _gradientColors; }
    void setGradientColors(std::vector<Color> colors);
    [[nodiscard]] const std::vector<int> &gradientRatios() const { return _gradientRatios; }
    // Does not touch the count: ratios without colours, at a count of 0, write nothing.
    void setGradientRatios(std::vector<int> ratios) { _gradientRatios = std::move(ratios); }

protected:
    // Decides how many entries of both lists are written. It equals the number of colours after a
    // read or after setGradientColors.
    uint32_t _numColors = 0;
    std::vector<Color> _gradientColors;
    // One ratio for each colour, 0 to 255; only the low byte is written.
    std::vector<int> _gradientRatios;
};

// Shares its whole body layout with the gradient bevel; in the filter table the two differ by id,
// 4 here and 7 there.
class GradientGlowFilter : public GradientFilter {
public:
    using GradientFilter::GradientFilter;
};

class GradientBevelFilter : public GradientFilter {
public:
    using GradientFilter::GradientFilter;
};

// The body is 20 floats and nothing else; as the number is fixed, no count is stored.
class ColorMatrixFilter : public Filter {
public:
    using Filter::Filter;
    void loadDataRepresentation(SWFData &data) override;
    void writeDataRepresentation(SWFMutableData &out) const override;

    [[nodiscard]] const std::array<float, 20> &matrix() const { return _matrix; }
    // The fixed extent of the span stands for exactly 20 values, so the copy needs no length
    // check.
    void setMatrix(std::span<const float, 20> values);

private:
    // Starts as all zeros, not as an identity matrix.
    std::array<float, 20> _matrix{};
};

// The body gives the two sizes first, and they decide how many floats follow the divisor and bias.
class ConvolutionFilter : public Filter {
public:
    using Filter::Filter;
    void loadDataRepresentation(SWFData &data) override;
    void writeDataRepresentation(SWFMutableData &out) const override;

    [[nodiscard]] int matrixX() const { return _matrixX; }
    // Changes the size only and leaves the values as they are; call setMatrix once both sizes are
    // set. Each size is one byte in the body, so 0 to 255.
    void setMatrixX(int v) { _matrixX = v; }
    [[nodiscard]] int matrixY() const { return _matrixY; }
    void setMatrixY(int v) { _matrixY = v; }
    [[nodiscard]] float divisor() const { return _divisor; }
    void setDivisor(float v) { _divisor = v; }
    [[nodiscard]] float bias() const { return _bias; }
    void setBias(float v) { _bias = v; }
    [[nodiscard]] const std::vector<float> &matrix() const { return _matrix; }
    // Copies matrixX × matrixY values; missing ones become 0.
    void setMatrix(std::span<const float> values);
    [[nodiscard]] const std::optional<Color> &defaultColor() const { return _defaultColor; }
    void setDefaultColor(std::optional<Color> c) { _defaultColor = c; }
    [[nodiscard]] int clamp() const { return _clamp; }
    void setClamp(int v) { _clamp = v ? 1 : 0; }
    [[nodiscard]] int preserveAlpha() const { return _preserveAlpha; }
    void setPreserveAlpha(int v) { _preserveAlpha = v ? 1 : 0; }

private:
    int32_t _matrixX = 0;
    int32_t _matrixY = 0;
    float _divisor = 0;
    float _bias = 0;
    // Its length can differ from matrixX × matrixY after a size setter; the writer then pads with
    // zeros or stops early.
    std::vector<float> _matrix;
    std::optional<Color> _defaultColor;
    uint8_t _clamp = 0;
    uint8_t _preserveAlpha = 0;
};
