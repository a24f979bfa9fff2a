#pragma once

#include "model/SWFSymbol.h"

#include <optional>
#include <string>

// Names an external QuickTime movie; written back from its raw body.
class DefineQuicktime : public CopyableTag<DefineQuicktime, SWFSymbol> {
public:
    using CopyableTag::CopyableTag;
    DefineQuicktime(int type, int version, SWFData &data);

    void loadDataRepresentation(SWFData &data) override;
    [[nodiscard]] std::string icon() const override { return "video.tif"; }

private:
    std::optional<std::string> _filename;
};
