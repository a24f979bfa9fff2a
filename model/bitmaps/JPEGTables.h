#pragma once

#include "model/SWFTag.h"

#include <optional>

// The JPEG encoding tables that the movie's DefineBits images share (code 8).
class JPEGTables : public CopyableTag<JPEGTables, SWFTag> {
public:
    using CopyableTag::CopyableTag;
    JPEGTables(int type, int version, SWFData &data);

    void loadDataRepresentation(SWFData &data) override;
    // From the start-of-image marker up to, not including, the end-of-image marker.
    [[nodiscard]] const std::optional<Bytes> &encodingTable() const { return _encodingTable; }

private:
    std::optional<Bytes> _encodingTable;
};
