/*
 * Packs three flags into the first byte of a four-byte body.
 */
#include "model/FileAttributes.h"

#include "model/TagCode.h"

FileAttributes::FileAttributes(int type, int version, SWFData &data) : CopyableTag(type, version) {
    if (type == TagCode::FileAttributes)
        loadDataRepresentation(data);
}

void FileAttributes::loadDataRepresentation(SWFData &data) {
    // Skipped bits are not kept and go out as zero.
    data.readUBits(3);
    _hasMetadata = data.readUBits(1);
    _actionScript3 = data.readUBits(1);
    data.readUBits(2);
    _useNetwork = data.readUBits(1);
}

Bytes FileAttributes::dataRepresentation() const {
    SWFMutableData out;
    out.writeUBits(3, 0);
    out.writeUBits(1, _hasMetadata);
    out.writeUBits(1, _actionScript3);
    out.writeUBits(2, 0);
    out.writeUBits(1, _useNetwork);
    out.flushBits();
    // Fills the body to 32 bits. With metadata and ActionScript 3 set, the first byte is 0x18.
    out.writeUBits(24, 0);
    out.flushBits();
    return out.takeData();
}
