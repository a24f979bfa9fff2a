#pragma once

#include "model/io/SWFData.h"
#include "model/shapes/Gradient.h"
#include "model/shapes/ShapeStyle.h"
#include "platform/AffineTransform.h"
#include "platform/Bytes.h"
#include "platform/Color.h"

#include <memory>
#include <optional>
#include <ostream>

// One fill of a shape: a solid colour, a gradient or a bitmap named by character ID.
class FillStyle : public ShapeStyle {
public:
    // What follows the type code of a fill style.
    enum class Kind { None, Solid, Gradient, FocalGradient, Bitmap };
    [[nodiscard]] static Kind kindForType(int type);

    FillStyle() = default;
    FillStyle(SWFData &data, bool alpha);
    explicit FillStyle(int type) : _alpha(true), _type(type) {}
    FillStyle(int type, const Color &color) : _type(type), _color(color) {}

    [[nodiscard]] int type() const { return _type; }
    void setType(int type) { _type = type; }
    [[nodiscard]] const std::optional<Color> &color() const { return _color; }
    void setColor(std::optional<Color> color) { _color = color; }
    [[nodiscard]] const std::optional<AffineTransform> &transform() const { return _transform; }
    void setTransform(std::optional<AffineTransform> transform) { _transform = transform; }
    [[nodiscard]] const Gradient *gradient() const { return _gradient.get(); }
    void setGradient(std::unique_ptr<Gradient> gradient) { _gradient = std::move(gradient); }
    [[nodiscard]] int bitmapId() const { return _bitmapId; }
    void setBitmapId(int id) { _bitmapId = id; }
    [[nodiscard]] bool alpha() const { return _alpha; }

    [[nodiscard]] Bytes dataRepresentation() const;

    // The file's bitmap matrix maps bitmap pixels to twips; ours maps them to pixels.
    [[nodiscard]] static AffineTransform bitmapTransformFromFile(const AffineTransform &t);
    [[nodiscard]] static AffineTransform bitmapTransformToFile(const AffineTransform &t);

private:
    bool _alpha = false;
    int _type = 0;
    std::optional<Color> _color;
    std::optional<AffineTransform> _transform;
    std::unique_ptr<Gradient> _gradient;
    int _bitmapId = 0;
};

std::ostream &operator<<(std::ostream &os, const FillStyle &s);
