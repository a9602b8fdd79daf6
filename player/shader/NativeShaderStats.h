// The resources a translated native shader program uses, counted over its
// token list, and the check of those counts against the device's limits
// that turns the first excess into one of the script errors 3715 to 3721.
//
// The opcode costs and which operands an opcode writes, reads and samples
// belong to the translator's token format: the caller hands them in.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class ShaderTokenList;

// What the statistics need of one opcode.
struct ShaderOpcodeInfo {
    uint8_t aluCost = 0;
    uint8_t textureCost = 0;
    // The first `destinations` operand words are written, the rest read.
    uint8_t destinations = 0;
    // A sampling opcode's operands are the destination, the coordinate and
    // the sampler unit (its register index).
    bool samplesTexture = false;
};
using ShaderOpcodeTable = std::array<ShaderOpcodeInfo, 97>;

// The first limit error of a check: its id and message arguments.
struct ShaderLimitError {
    int32_t id = 0;
    std::string programKind;  // %1: "fragment" or "vertex"
    int32_t supported = 0;    // %2
    int32_t detected = 0;     // %3
};

struct NativeShaderStats {
    static constexpr int32_t kErrorInstructions = 3715;
    static constexpr int32_t kErrorAluInstructions = 3716;
    static constexpr int32_t kErrorTextureInstructions = 3717;
    static constexpr int32_t kErrorConstants = 3718;
    static constexpr int32_t kErrorTemporaries = 3719;
    static constexpr int32_t kErrorVaryings = 3720;
    static constexpr int32_t kErrorIndirectTextureReads = 3721;

    int32_t instructions = 0;
    int32_t vertexInstructionLimit = 0;
    int32_t fragmentInstructionLimit = 0;
    int32_t aluInstructions = 0;
    int32_t aluInstructionLimit = 0;
    int32_t textureInstructions = 0;
    int32_t textureInstructionLimit = 0;
    int32_t constants = 0;
    int32_t vertexConstantLimit = 0;
    int32_t fragmentConstantLimit = 0;
    int32_t temporaries = 0;
    int32_t temporaryLimit = 0;
    int32_t varyings = 0;
    int32_t varyingLimit = 0;
    int32_t indirectTextureReads = 0;
    int32_t indirectTextureReadLimit = 0;
    int32_t textureUnits = 0;
    int32_t textureUnitLimit = 0;

    // Clears the whole record (limits too), then counts the program: the
    // first token is the header, then each instruction token (opcode in
    // bits 0..15, operand word count in bits 24..27) and its operands
    // (register index in bits 0..10, register file in bits 11..12 and
    // 28..30; files 0 temporaries, 1 varyings, 2 constants).
    static void analyze(const ShaderTokenList& tokens, NativeShaderStats& stats, const ShaderOpcodeTable& opcodes);
    // True when every count is within its limit; otherwise the first
    // excess, in the check's order, goes to `error`.
    bool checkLimits(ShaderLimitError& error, bool fragment) const;
};
