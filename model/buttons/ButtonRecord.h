/*
 * Holds a button record as separate values that can be edited and written back. The flags and the
 * values they announce are independent: setting a filter list or a blend mode does not raise its
 * flag, and the writer goes by the flag, so a caller who adds one must set both. The state flags
 * can be combined, which lets one record appear in several frames of the button. DefineButton owns
 * the records and passes its own tag code to the reader and writer.
 */
#pragma once

#include "model/filters/FilterList.h"
#include "model/io/SWFColorTransform.h"
#include "model/io/SWFData.h"
#include "model/io/SWFMutableData.h"
#include "platform/AffineTransform.h"

#include <memory>
#include <optional>

// One character of a button: what is shown, at which depth, how, and in which of the four states. The tag
// code of the button decides the layout: code 34 adds the colour transform, filters and blend mode.
class ButtonRecord {
public:
    ButtonRecord() = default;
    // The cursor must stand on the flag byte. DefineButton first looks at that byte, since 0 there
    // ends the record list, and steps back onto it.
    ButtonRecord(SWFData &data, int tag) { loadDataRepresentation(data, tag); }

    void loadDataRepresentation(SWFData &data, int tag);
    void writeDataRepresentation(SWFMutableData &out, int tag) const;
    [[nodiscard]] Bytes dataRepresentation(int tag) const;

    // In a code-7 record this flag is kept and written, but no blend mode byte goes with it.
    [[nodiscard]] bool buttonHasBlendMode() const { return _buttonHasBlendMode; }
    void setButtonHasBlendMode(bool v) { _buttonHasBlendMode = v; }
    [[nodiscard]] bool buttonHasFilterList() const { return _buttonHasFilterList; }
    void setButtonHasFilterList(bool v) { _buttonHasFilterList = v; }
    [[nodiscard]] bool buttonStateHitTest() const { return _buttonStateHitTest; }
    void setButtonStateHitTest(bool v) { _buttonStateHitTest = v; }
    [[nodiscard]] bool buttonStateDown() const { return _buttonStateDown; }
    void setButtonStateDown(bool v) { _buttonStateDown = v; }
    [[nodiscard]] bool buttonStateOver() const { return _buttonStateOver; }
    void setButtonStateOver(bool v) { _buttonStateOver = v; }
    [[nodiscard]] bool buttonStateUp() const { return _buttonStateUp; }
    void setButtonStateUp(bool v) { _buttonStateUp = v; }
    // Whether the record is shown in state 0 (Up), 1 (Over), 2 (Down) or 3 (Hit).
    [[nodiscard]] bool isShownInState(int state) const;
    [[nodiscard]] int characterId() const { return _characterId; }
    void setCharacterId(int id) { _characterId = id; }
    // DefineButton::setLayers picks the layer by this depth.
    [[nodiscard]] int placeDepth() const { return _placeDepth; }
    void setPlaceDepth(int depth) { _placeDepth = depth; }
    [[nodiscard]] const AffineTransform &transform() const { return _transform; }
    void setTransform(const AffineTransform &t) { _transform = t; }
    [[nodiscard]] const std::optional<SWFColorTransform> &colorTransform() const { return _colorTransform; }
    // Without a value a code-34 record writes a default transform; a code-7 record ignores it.
    void setColorTransform(std::optional<SWFColorTransform> t) { _colorTransform = t; }
    [[nodiscard]] const std::shared_ptr<FilterList> &filterList() const { return _filterList; }
    // The list is shared with its other holders, so a change made through one of them shows here
    // too.
    void setFilterList(std::shared_ptr<FilterList> list) { _filterList = std::move(list); }
    [[nodiscard]] int blendMode() const { return _blendMode; }
    void setBlendMode(int mode) { _blendMode = mode; }

private:
    bool _buttonHasBlendMode = false;
    bool _buttonHasFilterList = false;
    bool _buttonStateHitTest = false;
    bool _buttonStateDown = false;
    bool _buttonStateOver = false;
    bool _buttonStateUp = false;
    // Id and depth are 16-bit fields in the body, which leaves them 0 to 65535.
    int32_t _characterId = 0;
    int32_t _placeDepth = 0;
    AffineTransform _transform;
    std::optional<SWFColorTransform> _colorTransform;
    std::shared_ptr<FilterList> _filterList;
    // One byte in the body, written only for code 34 with _buttonHasBlendMode set.
    int32_t _blendMode = 0;
};
