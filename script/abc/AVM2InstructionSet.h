#pragma once

#include "model/io/SWFData.h"

#include <cstdint>
#include <string_view>
#include <vector>

class ABCFile;

// Walks the code of one method body an instruction at a time, reading each instruction's operands by the
// published layout. An unknown opcode is skipped as one byte; the first of a body is logged with its code, its
// place in the code and the body's offset in the byte-code file.
class AVM2InstructionSet {
public:
    // The offset is where the body's code starts in the byte-code file, for the log.
    AVM2InstructionSet(SWFData data, ABCFile *abcFile, uint32_t bodyOffset = 0);

    void loadDataRepresentation();

    // The handler's name ("avm2_" and the mnemonic), or empty for an unknown opcode.
    [[nodiscard]] static std::string_view handlerName(uint8_t opcode);
    // The unknown bytes the walk met, in code order.
    [[nodiscard]] const std::vector<uint8_t> &unknownOpcodes() const { return _unknownOpcodes; }
    [[nodiscard]] const SWFData &data() const { return _data; }

private:
    SWFData _data;
    ABCFile *_abcFile;
    uint32_t _bodyOffset;
    std::vector<uint8_t> _unknownOpcodes;
};
