/*
 * Collects the shared tables by stepping through the body in byte pairs and keeping those inside
 * the outermost image markers. An empty body leaves the table absent; one without a start marker
 * gives an empty table.
 */
#include "model/bitmaps/JPEGTables.h"

#include "model/TagCode.h"

JPEGTables::JPEGTables(int type, int version, SWFData &data) : CopyableTag(type, version, data) {
    if (type == TagCode::JPEGTables)
        loadDataRepresentation(data);
}

void JPEGTables::loadDataRepresentation(SWFData &data) {
    if (data.length() == 0)
        return;
    _encodingTable = Bytes();
    const uint8_t *p = data.bytes();
    int depth = 0;
    for (uint32_t i = 0; i + 1 < data.length(); i += 2) {
        if (p[i] == 0xFF && p[i + 1] == 0xD8)
            ++depth;
        else if (p[i] == 0xFF && p[i + 1] == 0xD9)
            --depth;
        if (depth == 1)
            _encodingTable->insert(_encodingTable->end(), p + i, p + i + 2);
    }
}
