#pragma once

#include "model/AssetEntry.h"
#include "model/SWFSymbol.h"

#include <vector>

class SWFTimeline;

// A library item standing for assets imported from another movie by URL. It keeps every (ID, name) pair it read
// and answers the last one as its own ID and identifier, which is what the library files it under.
class ImportAssets : public CopyableTag<ImportAssets, SWFSymbol> {
public:
    using CopyableTag::CopyableTag;
    ImportAssets(int type, int version, SWFData &data, SWFTimeline *timeline);

    void loadDataRepresentation(SWFData &data) override;
    // The last pair is written from the current ID and identifier, so an edited linkage name is saved.
    [[nodiscard]] Bytes dataRepresentation() const override;

    [[nodiscard]] int count() const { return _count; }
    void setCount(int count) { _count = count; }
    // Every pair in file order; the tag parser reports each imported font from these.
    [[nodiscard]] const std::vector<AssetEntry> &assets() const { return _assets; }
    [[nodiscard]] SWFTimeline *parentTimeline() const { return _parentTimeline; }
    void setParentTimeline(SWFTimeline *timeline) { _parentTimeline = timeline; }
    [[nodiscard]] bool isFontSymbol() const { return _isFontSymbol; }
    void setIsFontSymbol(bool isFontSymbol) { _isFontSymbol = isFontSymbol; }

private:
    int _count = 0;
    std::vector<AssetEntry> _assets;
    SWFTimeline *_parentTimeline = nullptr;
    bool _isFontSymbol = false;
};
