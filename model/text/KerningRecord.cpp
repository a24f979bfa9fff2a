/*
 * Reads and writes a kerning pair in one layout: two codes, then a signed 16-bit adjustment.
 */
#include "model/text/KerningRecord.h"

#include "model/io/SWFMutableData.h"

KerningRecord::KerningRecord(SWFData &data, bool wideCodes) {
    loadDataRepresentation(data, wideCodes);
}

void KerningRecord::loadDataRepresentation(SWFData &data, bool wideCodes) {
    _wideCodes = wideCodes;
    // The width comes from the caller, not the data: a wide record takes 2+2+2 = 6 bytes, a narrow
    // one 1+1+2 = 4.
    _fontKerningCode1 = wideCodes ? data.readUI16() : data.readUI8();
    _fontKerningCode2 = wideCodes ? data.readUI16() : data.readUI8();
    _fontKerningAdjustment = data.readSI16();
}

Bytes KerningRecord::dataRepresentation() const {
    SWFMutableData out;
    for (int code : {_fontKerningCode1, _fontKerningCode2}) {
        if (_wideCodes)
            out.writeUI16(code);
        else
            out.writeUI8(code);
    }
    out.writeSI16(_fontKerningAdjustment);
    return out.takeData();
}
