/*
 * Walks the code of one method body instruction by instruction to find opcodes it does not know. A
 * table indexed by the opcode byte gives each known instruction a handler name and a string
 * describing its operands, which readOperands uses to step over them. The walk is linear: operand
 * values are read and dropped, and branches are not followed. Opcodes missing from the table are
 * collected in _unknownOpcodes, and the first of them is logged.
 */
#include "script/abc/AVM2InstructionSet.h"

#include "platform/Log.h"

#include <array>
#include <cstdio>

namespace {

// Operands of an instruction, one letter each: b a byte, u a variable-length integer, s a 24-bit branch offset;
// L is the case table of lookupswitch.
struct Instruction {
    // Null marks an opcode that is not in the table; both handlerName and the walk test for it.
    const char *handler = nullptr;
    const char *operands = "";
};

// Built at compile time by a lambda called on the spot. With 256 entries every value of an opcode
// byte has a place, so lookups need no range check.
constexpr std::array<Instruction, 256> kInstructions = [] {
    std::array<Instruction, 256> t{};
    // Leaving out the operands means that the instruction is its opcode byte alone.
    auto set = [&t](int opcode, const char *handler, const char *operands = "") { t[opcode] = {handler, operands}; };
    set(0x02, "avm2_nop");
    set(0x03, "avm2_throw");
    set(0x04, "avm2_getsuper", "u");
    set(0x05, "avm2_setsuper", "u");
    set(0x06, "avm2_dxns", "u");
    set(0x07, "avm2_dxnslate");
    set(0x08, "avm2_kill", "u");
    set(0x09, "avm2_label");
    set(0x0C, "avm2_ifnlt", "s");
    set(0x0D, "avm2_ifnle", "s");
    set(0x0E, "avm2_ifngt", "s");
    set(0x0F, "avm2_ifnge", "s");
    set(0x10, "avm2_jump", "s");
    set(0x11, "avm2_iftrue", "s");
    set(0x12, "avm2_iffalse", "s");
    set(0x13, "avm2_ifeq", "s");
    set(0x14, "avm2_ifne", "s");
    set(0x15, "avm2_iflt", "s");
    set(0x16, "avm2_ifle", "s");
    set(0x17, "avm2_ifgt", "s");
    set(0x18, "avm2_ifge", "s");
    set(0x19, "avm2_ifstricteq", "s");
    set(0x1A, "avm2_ifstrictne", "s");
    set(0x1B, "avm2_lookupswitch", "L");
    set(0x1C, "avm2_pushwith");
    set(0x1D, "avm2_popscope");
    set(0x1E, "avm2_nextname");
    set(0x1F, "avm2_hasnext");
    set(0x20, "avm2_pushnull");
    set(0x21, "avm2_pushundefined");
    set(0x23, "avm2_nextvalue");
    set(0x24, "avm2_pushbyte", "b");
    set(0x25, "avm2_pushshort", "u");
    set(0x26, "avm2_pushtrue");
    set(0x27, "avm2_pushfalse");
    set(0x28, "avm2_pushnan");
    set(0x29, "avm2_pop");
    set(0x2A, "avm2_dup");
    set(0x2B, "avm2_swap");
    set(0x2C, "avm2_pushstring", "u");
    set(0x2D, "avm2_pushint", "u");
    set(0x2E, "avm2_pushuint", "u");
    set(0x2F, "avm2_pushdouble", "u");
    set(0x30, "avm2_pushscope");
    set(0x31, "avm2_pushnamespace", "u");
    set(0x32, "avm2_hasnext2", "uu");
    set(0x40, "avm2_newfunction", "u");
    set(0x41, "avm2_call", "u");
    set(0x42, "avm2_construct", "u");
    set(0x43, "avm2_callmethod", "uu");
    set(0x44, "avm2_callstatic", "uu");
    set(0x45, "avm2_callsuper", "uu");
    set(0x46, "avm2_callproperty", "uu");
    set(0x47, "avm2_returnvoid");
    set(0x48, "avm2_returnvalue");
    set(0x49, "avm2_constructsuper", "u");
    set(0x4A, "avm2_constructprop", "uu");
    set(0x4C, "avm2_callproplex", "uu");
    set(0x4E, "avm2_callsupervoid", "uu");
    set(0x4F, "avm2_callpropvoid", "uu");
    set(0x53, "avm2_applytype", "u");
    set(0x55, "avm2_newobject", "u");
    set(0x56, "avm2_newarray", "u");
    set(0x57, "avm2_newactivation");
    set(0x58, "avm2_newclass", "u");
    set(0x59, "avm2_getdescendants", "u");
    set(0x5A, "avm2_newcatch", "u");
    set(0x5D, "avm2_findpropstrict", "u");
    set(0x5E, "avm2_findproperty", "u");
    set(0x60, "avm2_getlex", "u");
    set(0x61, "avm2_setproperty", "u");
    set(0x62, "avm2_getlocal", "u");
    set(0x63, "avm2_setlocal", "u");
    set(0x64, "avm2_getglobalscope");
    set(0x65, "avm2_getscopeobject", "b");
    set(0x66, "avm2_getproperty", "u");
    set(0x68, "avm2_initproperty", "u");
    set(0x6A, "avm2_deleteproperty", "u");
    set(0x6C, "avm2_getslot", "u");
    set(0x6D, "avm2_setslot", "u");
    set(0x6E, "avm2_getglobalslot", "u");
    set(0x6F, "avm2_setglobalslot", "u");
    set(0x70, "avm2_convert_s");
    set(0x71, "avm2_esc_xelem");
    set(0x72, "avm2_esc_xattr");
    set(0x73, "avm2_convert_i");
    set(0x74, "avm2_convert_u");
    set(0x75, "avm2_convert_d");
    set(0x76, "avm2_convert_b");
    set(0x77, "avm2_convert_o");
    set(0x78, "avm2_checkfilter");
    set(0x80, "avm2_coerce", "u");
    set(0x82, "avm2_coerce_a");
    set(0x85, "avm2_coerce_s");
    set(0x86, "avm2_astype", "u");
    set(0x87, "avm2_astypelate");
    set(0x90, "avm2_negate");
    set(0x91, "avm2_increment");
    set(0x92, "avm2_inclocal", "u");
    set(0x93, "avm2_decrement");
    set(0x94, "avm2_declocal", "u");
    set(0x95, "avm2_typeof");
    set(0x96, "avm2_not");
    set(0x97, "avm2_bitnot");
    set(0xA0, "avm2_add");
    set(0xA1, "avm2_subtract");
    set(0xA2, "avm2_multiply");
    set(0xA3, "avm2_divide");
    set(0xA4, "avm2_modulo");
    set(0xA5, "avm2_lshift");
    set(0xA6, "avm2_rshift");
    set(0xA7, "avm2_urshift");
    set(0xA8, "avm2_bitand");
    set(0xA9, "avm2_bitor");
    set(0xAA, "avm2_bitxor");
    set(0xAB, "avm2_equals");
    set(0xAC, "avm2_strictequals");
    set(0xAD, "avm2_lessthan");
    set(0xAE, "avm2_lessequals");
    set(0xAF, "avm2_greaterthan");
    set(0xB0, "avm2_greaterequals");
    set(0xB1, "avm2_instanceof");
    set(0xB2, "avm2_istype", "u");
    set(0xB3, "avm2_istypelate");
    set(0xB4, "avm2_in");
    set(0xC0, "avm2_increment_i");
    set(0xC1, "avm2_decrement_i");
    set(0xC2, "avm2_inclocal_i", "u");
    set(0xC3, "avm2_declocal_i", "u");
    set(0xC4, "avm2_negate_i");
    set(0xC5, "avm2_add_i");
    set(0xC6, "avm2_subtract_i");
    set(0xC7, "avm2_multiply_i");
    set(0xD0, "avm2_getlocal_0");
    set(0xD1, "avm2_getlocal_1");
    set(0xD2, "avm2_getlocal_2");
    set(0xD3, "avm2_getlocal_3");
    set(0xD4, "avm2_setlocal_0");
    set(0xD5, "avm2_setlocal_1");
    set(0xD6, "avm2_setlocal_2");
    set(0xD7, "avm2_setlocal_3");
    set(0xEF, "avm2_debug", "bubu");
    set(0xF0, "avm2_debugline", "u");
    set(0xF1, "avm2_debugfile", "u");
    // Opcodes not set above, such as 0x01 and 0x22, keep the null handler they were initialised
    // with.
    return t;
}();

// Moves the cursor past the three bytes of an offset; the target is not needed, as the walk goes
// straight on.
void readBranchOffset(SWFData &data) {
    data.read(3);
}

// Reads one operand for each letter, from left to right. For avm2_debug, "bubu" means a byte, a
// variable-length integer, another byte and another integer. A wrong letter in the table would
// leave the cursor inside an operand, and the rest of the body would be misread.
void readOperands(SWFData &data, const char *operands) {
    for (const char *op = operands; *op; ++op) {
        switch (*op) {
        case 'b':
            data.readUI8();
            break;
        case 'u':
            data.u30();
            break;
        case 's':
            readBranchOffset(data);
            break;
        case 'L': {
            // The default offset comes before the case count. With a count of 2 the operands take
            // 3 bytes for the default, 1 for the count and 9 for three offsets, 13 in all.
            readBranchOffset(data); // default
            // One offset per case and one more; the reads end the loop at the end of the code.
            uint64_t offsets = static_cast<uint64_t>(data.u30()) + 1;
            // The total is held in 64 bits because a count of 0xFFFFFFFF plus one would wrap to 0
            // in 32 bits, and the table would then be read as instructions.
            for (uint64_t i = 0; i < offsets; ++i)
                readBranchOffset(data);
            break;
        }
        default:
            break;
        }
    }
}

} // namespace

// The walk is complete when the constructor returns. The body offset only serves the log message
// and does not affect reading.
AVM2InstructionSet::AVM2InstructionSet(SWFData data, ABCFile *abcFile, uint32_t bodyOffset)
    : _data(std::move(data)), _abcFile(abcFile), _bodyOffset(bodyOffset) {
    loadDataRepresentation();
}

// Gives "avm2_getlocal_0" for 0xD0 and an empty view for an opcode without an entry. The view
// points at a string literal, so it stays valid for the whole run of the program.
std::string_view AVM2InstructionSet::handlerName(uint8_t opcode) {
    const char *handler = kInstructions[opcode].handler;
    // The null test must come first, since a string_view must not be built from a null pointer.
    return handler ? handler : std::string_view();
}

void AVM2InstructionSet::loadDataRepresentation() {
    // Every pass reads at least the opcode byte, so the loop moves forward even over unknown
    // instructions.
    while (_data.position() < _data.length()) {
        // Noted before the opcode is read, so that the message names the opcode's own byte and not
        // the one behind it.
        const uint32_t at = _data.position();
        auto opcode = static_cast<uint8_t>(_data.readUI8());
        const Instruction &instruction = kInstructions[opcode];
        if (instruction.handler) {
            readOperands(_data, instruction.operands);
            continue;
        }
        // The operands of an unknown instruction have no known length, so the walk resumes at the
        // very next byte and may take operands for instructions. Later entries can therefore be
        // mere consequences of the first, which is the one reported.
        if (_unknownOpcodes.empty()) {
            // The longest message, with two ten-digit numbers, takes 86 characters and the
            // terminator, so it fits.
            char text[96];
            // The two numbers add up to the place in the file: offset 500 and code byte 12 mean
            // position 512.
            std::snprintf(text, sizeof text, "ABC method body at offset %u: unknown instruction 0x%02X at code byte %u",
                          _bodyOffset, opcode, at);
            logMessage(text);
        }
        // Each occurrence is added in code order, repeats included; a list that is no longer empty
        // also silences further messages for this body.
        _unknownOpcodes.push_back(opcode);
    }
}
