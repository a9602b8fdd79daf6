// One decoded instruction of a method body, and its decoder. The verifier
// decodes with every check (the operands must lie inside the code and be
// u30s); the interpreter decodes verified code the same way.
#pragma once

#include <cstdint>

namespace Nerith {

struct Instruction {
    uint32_t pc = 0;
    uint32_t next = 0;  // the following instruction
    uint8_t opcode = 0;
    // The u30 operands (pushbyte: its byte, sign-extended; pushshort: its
    // 16 bits, sign-extended); debug: kind, name index, register, extra.
    uint32_t a = 0;
    uint32_t b = 0;
    uint32_t c = 0;
    uint32_t d = 0;
    // Branches: the target; lookupswitch: the default target, `a` the
    // number of cases less one and the case offsets from `caseTable`.
    int64_t target = 0;
    uint32_t caseTable = 0;
};

enum class DecodeResult {
    ok,
    pastCodeEnd,     // an operand or the switch table runs past the code end
    operandTooLarge  // an operand of 2^30 or more
};

// Decodes the instruction at `pc` of `code` (`length` bytes). The opcode
// must be one the opcode table accepts.
DecodeResult decodeInstruction(const uint8_t* code, uint32_t length, uint32_t pc, Instruction& out);

// The signed 24-bit offset at `at`.
inline int32_t readS24(const uint8_t* at) {
    const uint32_t bits = uint32_t(at[0]) | (uint32_t(at[1]) << 8) | (uint32_t(at[2]) << 16);
    return int32_t(bits << 8) >> 8;
}

inline bool isBranchOpcode(uint8_t opcode) {
    return opcode >= 0x0C && opcode <= 0x1A;
}

}  // namespace Nerith
