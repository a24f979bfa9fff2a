/*
 * Reads and writes one button record: a flag byte, character id, depth and transform, then for
 * code 34 the colour transform and whatever filters and blend mode the flags announce. The record
 * does not store the tag code, so the caller passes it both ways and must write with the code used
 * for reading to keep the layout. isShownInState maps the state flags to frame numbers.
 */
#include "model/buttons/ButtonRecord.h"

#include "model/TagCode.h"

void ButtonRecord::loadDataRepresentation(SWFData &data, int tag) {
    // Two unused bits and six flags fill one byte from the high bit down: 0x09 sets hit test and
    // up.
    data.readUBits(2);
    _buttonHasBlendMode = data.readUBits(1);
    _buttonHasFilterList = data.readUBits(1);
    _buttonStateHitTest = data.readUBits(1);
    _buttonStateDown = data.readUBits(1);
    _buttonStateOver = data.readUBits(1);
    _buttonStateUp = data.readUBits(1);
    _characterId = data.readUI16();
    _placeDepth = data.readUI16();
    _transform = data.readTransform();
    if (tag != TagCode::DefineButton2)
        return;
    _colorTransform = data.readColorTransformWithAlpha(true);
    // The list comes before the blend mode, whose byte is found only once the list has been read.
    if (_buttonHasFilterList)
        _filterList = std::make_shared<FilterList>(data);
    if (_buttonHasBlendMode)
        _blendMode = data.readUI8();
}

// The mirror of the reader: a code-7 record has no colour transform, filters or blend mode, whatever its flags
// say, so that it reads back as it was read.
void ButtonRecord::writeDataRepresentation(SWFMutableData &out, int tag) const {
    out.writeUBits(2, 0);
    out.writeUBits(1, _buttonHasBlendMode);
    out.writeUBits(1, _buttonHasFilterList);
    out.writeUBits(1, _buttonStateHitTest);
    out.writeUBits(1, _buttonStateDown);
    out.writeUBits(1, _buttonStateOver);
    out.writeUBits(1, _buttonStateUp);
    out.flushBits();
    out.writeUI16(_characterId);
    out.writeUI16(_placeDepth);
    out.writeTransform(_transform);
    if (tag != TagCode::DefineButton2)
        return;
    // Code 34 has this field in each record, so a missing transform is written as a default one.
    out.writeColorTransform(_colorTransform.value_or(SWFColorTransform()), true);
    if (_buttonHasFilterList) {
        // The flag byte has already announced a list, so a null one becomes a zero count.
        if (_filterList)
            _filterList->writeDataRepresentation(out);
        else
            out.writeUI8(0);
    }
    if (_buttonHasBlendMode)
        out.writeUI8(_blendMode);
}

Bytes ButtonRecord::dataRepresentation(int tag) const {
    SWFMutableData out;
    writeDataRepresentation(out, tag);
    return out.takeData();
}

// A state outside 0 to 3 counts as not shown and is no error.
bool ButtonRecord::isShownInState(int state) const {
    switch (state) {
    case 0:
        return _buttonStateUp;
    case 1:
        return _buttonStateOver;
    case 2:
        return _buttonStateDown;
    case 3:
        return _buttonStateHitTest;
    default:
        return false;
    }
}
