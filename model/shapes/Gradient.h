#pragma once

#include "model/io/SWFData.h"
#include "model/io/SWFMutableData.h"
#include "model/shapes/GradientRecord.h"
#include "platform/Bytes.h"

#include <memory>
#include <vector>

// The colour ramp of a gradient fill. The count is kept apart from the list: it is what was read or set.
class Gradient {
public:
    Gradient() = default;
    Gradient(SWFData &data, bool alpha);
    virtual ~Gradient() = default;

    [[nodiscard]] virtual std::unique_ptr<Gradient> clone() const { return std::make_unique<Gradient>(*this); }

    [[nodiscard]] int spreadMode() const { return _spreadMode; }
    void setSpreadMode(int mode) { _spreadMode = mode; }
    [[nodiscard]] int interpolationMode() const { return _interpolationMode; }
    void setInterpolationMode(int mode) { _interpolationMode = mode; }
    [[nodiscard]] int numGradients() const { return _numGradients; }
    void setNumGradients(int count) { _numGradients = count; }
    [[nodiscard]] const std::vector<GradientRecord> &gradientRecords() const { return _gradientRecords; }
    void setGradientRecords(std::vector<GradientRecord> records) { _gradientRecords = std::move(records); }

    // Raises RangeException when the count exceeds the list.
    [[nodiscard]] virtual Bytes dataRepresentation() const;

protected:
    void writeFields(SWFMutableData &out) const;

    bool _alpha = false;
    int _spreadMode = 0;
    int _interpolationMode = 0;
    int _numGradients = 0;
    std::vector<GradientRecord> _gradientRecords;
};

// A radial gradient whose focal point moves along the x axis, from -1 to 1.
class FocalGradient : public Gradient {
public:
    FocalGradient() = default;
    FocalGradient(SWFData &data, bool alpha);

    [[nodiscard]] std::unique_ptr<Gradient> clone() const override { return std::make_unique<FocalGradient>(*this); }

    [[nodiscard]] float focalPoint() const { return _focalPoint; }
    void setFocalPoint(float point) { _focalPoint = point; }

    [[nodiscard]] Bytes dataRepresentation() const override;

private:
    float _focalPoint = 0;
};
