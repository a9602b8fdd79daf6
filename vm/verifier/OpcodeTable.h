// The opcode table: one entry per byte, read by the verifier (how many
// operands, whether the instruction can throw and so makes exception edges,
// its usual stack effect) and by the interpreter's and verifier's traces (the
// name). A byte the verifier refuses has operand count -1.
#pragma once

#include <cstdint>

namespace Nerith {

struct OpcodeInfo {
    int8_t operandCount;  // -1: refused
    uint8_t canThrow;
    int8_t stackEffect;
    uint8_t unused;
    const char* name;
};

extern const OpcodeInfo kOpcodeTable[256];

inline const OpcodeInfo& opcodeInfo(uint8_t opcode) {
    return kOpcodeTable[opcode];
}

}  // namespace Nerith
