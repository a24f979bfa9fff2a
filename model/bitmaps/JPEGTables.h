#pragma once

#include "model/SWFTag.h"

#include <optional>

// The JPEG encoding tables that the movie's DefineBits images share (code 8).
class JPEGTables : public SWFTag {
public:
    using SWFTag::SWFTag;
    JPEGTables(int type, int version, SWFData &data);
    [[nodiscard]] std::unique_ptr<SWFTag> copy() const override;

    void loadDataRepresentation(SWFData &data) override;
    // From the start-of-image marker up to, not including, the end-of-image marker.
    [[nodiscard]] const std::optional<Bytes> &encodingTable() const { return _encodingTable; }

private:
    std::optional<Bytes> _encodingTable;
};
