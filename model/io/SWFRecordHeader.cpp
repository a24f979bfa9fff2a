/*
 * Unpacks tag headers with a shift and a mask, so the body length is settled before readWithBody
 * takes the body.
 */
#include "model/io/SWFRecordHeader.h"

SWFRecordHeader SWFRecordHeader::read(SWFData &data) {
    int header = data.readUI16();
    SWFRecordHeader out;
    out.code = header >> 6;
    // 0x0085 gives code 2 and length 5.
    out.length = static_cast<uint32_t>(header) & LongLength;
    out.isLong = out.length == LongLength;
    if (out.isLong)
        out.length = data.readUI32();
    return out;
}

SWFRecordHeader SWFRecordHeader::readWithBody(SWFData &data, SWFData &body) {
    SWFRecordHeader header = read(data);
    body = data.read(header.length);
    return header;
}
