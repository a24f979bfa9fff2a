#pragma once

#include "model/io/SWFData.h"

#include <string_view>
#include <vector>

class ABCFile;

// Walks the code of one method body an instruction at a time, reading each instruction's operands by the
// published layout. An unknown opcode is skipped as one byte; the first of a body is logged as "0x%X".
class AVM2InstructionSet {
public:
    AVM2InstructionSet(SWFData data, ABCFile *abcFile);

    void loadDataRepresentation();

    // The handler's name ("avm2_" and the mnemonic), or empty for an unknown opcode.
    [[nodiscard]] static std::string_view handlerName(uint8_t opcode);
    // The unknown bytes the walk met, in code order.
    [[nodiscard]] const std::vector<uint8_t> &unknownOpcodes() const { return _unknownOpcodes; }
    [[nodiscard]] const SWFData &data() const { return _data; }

private:
    SWFData _data;
    ABCFile *_abcFile;
    std::vector<uint8_t> _unknownOpcodes;
};
