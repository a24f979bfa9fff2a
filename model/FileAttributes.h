/*
 * Holds three independent on/off flags of one tag next to the load and save overrides that turn
 * the tag to and from its bytes.
 */
#pragma once

#include "model/SWFTag.h"

// The movie's file attribute flags.
class FileAttributes : public CopyableTag<FileAttributes, SWFTag> {
public:
    using CopyableTag::CopyableTag;
    FileAttributes(int type, int version, SWFData &data);

    void loadDataRepresentation(SWFData &data) override;
    [[nodiscard]] Bytes dataRepresentation() const override;

    [[nodiscard]] bool hasMetadata() const { return _hasMetadata; }
    void setHasMetadata(bool v) { _hasMetadata = v; }
    [[nodiscard]] bool actionScript3() const { return _actionScript3; }
    void setActionScript3(bool v) { _actionScript3 = v; }
    [[nodiscard]] bool useNetwork() const { return _useNetwork; }
    void setUseNetwork(bool v) { _useNetwork = v; }

private:
    // A tag built through the inherited constructors, without data, starts with all three flags
    // off.
    bool _hasMetadata = false;
    bool _actionScript3 = false;
    bool _useNetwork = false;
};
