#pragma once

#include "model/SWFTag.h"
#include "script/abc/ABCFile.h"

#include <memory>
#include <optional>
#include <string>

// A byte-code file of the second machine in its tag (code 82 with flags and a name, code 72 without). The tag
// always keeps its raw body and is written back from it byte for byte, whether or not the parse succeeded.
class DoABC : public CopyableTag<DoABC, SWFTag> {
public:
    using CopyableTag::CopyableTag;
    DoABC(int type, int version, SWFData &data);

    // Parses the file; a failure is logged once and leaves no file.
    void loadDataRepresentation(SWFData &data) override;

    [[nodiscard]] uint32_t flags() const { return _flags; }
    [[nodiscard]] const std::optional<std::string> &name() const { return _name; }
    // No file when the parse failed.
    [[nodiscard]] const ABCFile *abcFile() const { return _abcFile.get(); }

private:
    uint32_t _flags = 0;
    std::optional<std::string> _name;
    std::unique_ptr<ABCFile> _abcFile;
};
