/*
 * Keeps a current transform and clip list, and turns each paint call into an Operation holding its
 * own copy of both. save and restore stack that state and leave the recorded operations alone.
 */
#include "app/stage/RecordingCanvas.h"

void RecordingCanvas::save() {
    _stack.push_back(_state);
}

void RecordingCanvas::restore() {
    // An unmatched restore is ignored and the current state stays.
    if (_stack.empty())
        return;
    _state = std::move(_stack.back());
    _stack.pop_back();
}

void RecordingCanvas::concatenate(const AffineTransform &t) {
    _state.transform.prependTransform(t);
}

void RecordingCanvas::clip(const BezierPath &path) {
    // The clip is mapped at once, so a later concatenate does not move it.
    _state.clips.push_back(toDevice(path));
}

BezierPath RecordingCanvas::toDevice(const BezierPath &path) const {
    BezierPath device = path;
    device.transformUsingAffineTransform(_state.transform);
    return device;
}

void RecordingCanvas::record(Kind kind, const BezierPath &path, const Color &color, float width) {
    // The width is stored as passed, not scaled by the transform. The trailing zeros are the image
    // fields, which drawImage fills in on the entry just added.
    _operations.push_back({kind, toDevice(path), color, width, _state.transform, _state.clips, 0, 0, 0});
}

void RecordingCanvas::fill(const BezierPath &path, const Color &color) {
    record(Kind::Fill, path, color, 0);
}

void RecordingCanvas::stroke(const BezierPath &path, const Color &color, float width) {
    record(Kind::Stroke, path, color, width);
}

void RecordingCanvas::drawImage(const BitmapImageRep &image, const Rect &destination) {
    record(Kind::Image, BezierPath::bezierPathWithRect(destination), Color{}, 0);
    _operations.back().imageWidth = image.pixelsWide();
    _operations.back().imageHeight = image.pixelsHigh();
    _operations.back().imageSamples = image.samplesPerPixel();
}

std::ostream &operator<<(std::ostream &os, const RecordingCanvas::Operation &op) {
    // The order must follow Kind, whose value is the index.
    static const char *names[] = {"fill", "stroke", "image"};
    return os << names[static_cast<int>(op.kind)] << " " << op.path.bounds() << " " << op.color << " width " << op.width
              << " clips " << op.clips.size();
}
