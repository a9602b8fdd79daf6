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

// Refused bytes the verifier itself tells sinks: the fused sign-extending
// loads, and the lookups of names that no scope or script defines.
inline constexpr uint8_t kOpcodeLix8 = 0x33;
inline constexpr uint8_t kOpcodeLix16 = 0x34;
inline constexpr uint8_t kOpcodeFindPropGlobalStrict = 0x5B;
inline constexpr uint8_t kOpcodeFindPropGlobal = 0x5C;

inline const OpcodeInfo& opcodeInfo(uint8_t opcode) {
    return kOpcodeTable[opcode];
}

}  // namespace Nerith
