#pragma once

#include "app/stage/Canvas.h"

#include <ostream>
#include <vector>

// Records every paint with the device transform and the clips in force, each path already in device
// coordinates, so tests can state where and how something was drawn.
class RecordingCanvas : public Canvas {
public:
    enum class Kind { Fill, Stroke, Image };
    struct Operation {
        Kind kind;
        BezierPath path; // device coordinates; for an image, its destination rectangle
        Color color;
        float width = 0;
        AffineTransform transform;     // the device transform when painted
        std::vector<BezierPath> clips; // device coordinates
        int imageWidth = 0;
        int imageHeight = 0;
        int imageSamples = 0;
    };

    void save() override;
    void restore() override;
    void concatenate(const AffineTransform &t) override;
    void clip(const BezierPath &path) override;
    void fill(const BezierPath &path, const Color &color) override;
    void stroke(const BezierPath &path, const Color &color, float width) override;
    void drawImage(const BitmapImageRep &image, const Rect &destination) override;

    [[nodiscard]] const std::vector<Operation> &operations() const { return _operations; }
    void clear() { _operations.clear(); }
    [[nodiscard]] int saveDepth() const { return static_cast<int>(_stack.size()); }

private:
    struct State {
        AffineTransform transform;
        std::vector<BezierPath> clips;
    };
    [[nodiscard]] BezierPath toDevice(const BezierPath &path) const;
    void record(Kind kind, const BezierPath &path, const Color &color, float width);

    State _state;
    std::vector<State> _stack;
    std::vector<Operation> _operations;
};

std::ostream &operator<<(std::ostream &os, const RecordingCanvas::Operation &op);
