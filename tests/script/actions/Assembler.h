#pragma once

#include "platform/Bytes.h"

#include <string>

// A small assembler for action lists, so that tests read as programs. Instructions are separated by ';' or
// line feeds; "name:" defines a label. Operands:
//   push v...         values: "text", 7 (integer), 1.5 or 2d (double), 0.5f (float), null, undefined,
//                     true, false, r3 (register), c1 (one-byte constant), C1 (two-byte constant)
//   if L / jump L     branch to a label
//   gotoFrame 4, gotoFrame2 1, getURL2 0x40, storeRegister 2, waitForFrame2 1 (skip count)
//   waitForFrame 4 1  (frame, skip count)
//   gotoLabel "a", setTarget "mc", getURL "url" "target", constantPool "a" "b"...
//   defineFunction "name" "p1"... L        body up to label L
//   defineFunction2 "name" regs flags  r:"p1"... L   (r is the register of each parameter)
//   with L, try flags catch L1 L2 L3 "name" | try flags L1 L2 L3 r2   (end labels of try, catch, finally)
//   bytes 0x99 2 ...  raw bytes
//   op 0x3c [payload bytes...]  any opcode
// Every other word is an opcode name in lowerCamelCase ("getVariable", "add2", "end").
Bytes assemble(const std::string &program);
