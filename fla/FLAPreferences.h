#pragma once

// The viewer's switches that shape an FLA export, read once when the export starts so that a change made while
// it runs cannot mix two settings in one document.
struct FLAPreferences {
    bool enableShapeTween = true;
    bool enableMaskLayer = true;
    bool convertStaticTextToShape = true;

    // The registered preferences' current values; every switch is on when nothing is registered.
    static FLAPreferences snapshot();

    friend bool operator==(const FLAPreferences &, const FLAPreferences &) = default;
};
