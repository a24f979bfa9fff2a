#pragma once

#include "model/SWFSymbol.h"

#include <optional>
#include <string>

// Names an external QuickTime movie; written back from its raw body.
class DefineQuicktime : public SWFSymbol {
public:
    using SWFSymbol::SWFSymbol;
    DefineQuicktime(int type, int version, SWFData &data);
    [[nodiscard]] std::unique_ptr<SWFTag> copy() const override;

    void loadDataRepresentation(SWFData &data) override;
    [[nodiscard]] std::string icon() const override { return "video.tif"; }

private:
    std::optional<std::string> _filename;
};
