#pragma once

#include "model/io/SWFData.h"

#include <cstdint>

// The header of a tag record: a UI16 whose upper ten bits are the code and whose lower six the body length, the
// value 0x3F there meaning that a UI32 length follows (the long form).
struct SWFRecordHeader {
    static constexpr uint32_t LongLength = 0x3F;

    int code = 0;
    uint32_t length = 0;
    bool isLong = false;

    // Reads the header at the cursor; a header cut short raises RangeException.
    static SWFRecordHeader read(SWFData &data);
    // Reads the header and takes the body after it; a header or body cut short raises RangeException.
    static SWFRecordHeader readWithBody(SWFData &data, SWFData &body);
};
