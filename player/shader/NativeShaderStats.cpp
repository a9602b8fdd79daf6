#include "player/shader/NativeShaderStats.h"

#include <bitset>

#include "player/shader/ShaderTokenList.h"

namespace {

constexpr int32_t kRegisterFiles = 3;
constexpr int32_t kRegistersPerFile = 2048;
constexpr int32_t kTemporaryFile = 0;
constexpr int32_t kVaryingFile = 1;
constexpr int32_t kConstantFile = 2;
constexpr uint32_t kLastOpcode = 96;

struct OperandWord {
    int32_t file;
    int32_t index;
};

OperandWord decodeOperand(uint32_t word) {
    const int32_t file = int32_t(((word >> 11) & 0x3) | ((word >> 26) & 0x1C));
    return {file, int32_t(word & 0x7FF)};
}

struct RegisterUse {
    std::bitset<kRegistersPerFile> used[kRegisterFiles];
    // Temporaries a sampling instruction wrote.
    std::bitset<kRegistersPerFile> sampled;
    // Sampler units: how often each was named (1, or 2 for more).
    uint8_t units[kRegistersPerFile] = {};

    void mark(OperandWord operand) {
        if (operand.file >= 0 && operand.file < kRegisterFiles)
            used[operand.file].set(size_t(operand.index));
    }
};

bool exceeds(ShaderLimitError& error, int32_t id, bool fragment, int32_t detected, int32_t supported) {
    error.id = id;
    error.programKind = fragment ? "fragment" : "vertex";
    error.supported = supported;
    error.detected = detected;
    return false;
}

}  // namespace

void NativeShaderStats::analyze(const ShaderTokenList& list, NativeShaderStats& stats,
                                const ShaderOpcodeTable& opcodes) {
    stats = NativeShaderStats();
    const uint32_t* tokens = list.tokens();
    const int32_t count = list.count();
    RegisterUse use;
    for (int32_t at = 1; at < count;) {
        const uint32_t instruction = tokens[at];
        const uint32_t opcode = instruction & 0xFFFF;
        const int32_t operands = int32_t((instruction >> 24) & 0xF);
        const int32_t first = at + 1;
        const int32_t end = first + operands < count ? first + operands : count;
        at = first + operands;
        if (opcode > kLastOpcode)
            continue;
        const ShaderOpcodeInfo& info = opcodes[opcode];
        stats.instructions += info.aluCost + info.textureCost;
        stats.aluInstructions += info.aluCost;
        stats.textureInstructions += info.textureCost;
        if (opcode == 0)
            continue;
        if (info.samplesTexture && end - first >= 2) {
            const OperandWord coordinate = decodeOperand(tokens[first + 1]);
            if (coordinate.file == kTemporaryFile && use.sampled.test(size_t(coordinate.index)))
                stats.indirectTextureReads++;
        }
        for (int32_t word = first; word < end; word++) {
            const OperandWord operand = decodeOperand(tokens[word]);
            const int32_t position = word - first;
            if (info.samplesTexture && position == 2) {
                uint8_t& unit = use.units[operand.index];
                unit = unit < 2 ? uint8_t(unit + 1) : unit;
                continue;
            }
            use.mark(operand);
            // A temporary a sampling instruction wrote feeds an indirect
            // read until another instruction overwrites it.
            if (position < info.destinations && operand.file == kTemporaryFile)
                use.sampled.set(size_t(operand.index), info.samplesTexture);
        }
    }
    stats.temporaries = int32_t(use.used[kTemporaryFile].count());
    stats.varyings = int32_t(use.used[kVaryingFile].count());
    stats.constants = int32_t(use.used[kConstantFile].count());
    for (const uint8_t unit : use.units)
        stats.textureUnits += unit == 1 ? 1 : unit >= 2 ? 2 : 0;
}

bool NativeShaderStats::checkLimits(ShaderLimitError& error, bool fragment) const {
    if (fragment) {
        if (instructions > fragmentInstructionLimit)
            return exceeds(error, kErrorInstructions, fragment, instructions, fragmentInstructionLimit);
        if (constants > fragmentConstantLimit)
            return exceeds(error, kErrorConstants, fragment, constants, fragmentConstantLimit);
    } else {
        if (instructions > vertexInstructionLimit)
            return exceeds(error, kErrorInstructions, fragment, instructions, vertexInstructionLimit);
        if (aluInstructions > aluInstructionLimit)
            return exceeds(error, kErrorAluInstructions, fragment, aluInstructions, aluInstructionLimit);
        if (textureInstructions > textureInstructionLimit)
            return exceeds(error, kErrorTextureInstructions, fragment, textureInstructions,
                           textureInstructionLimit);
        if (constants > vertexConstantLimit)
            return exceeds(error, kErrorConstants, fragment, constants, vertexConstantLimit);
    }
    if (varyings > varyingLimit)
        return exceeds(error, kErrorVaryings, fragment, varyings, varyingLimit);
    if (temporaries > temporaryLimit)
        return exceeds(error, kErrorTemporaries, fragment, temporaries, temporaryLimit);
    if (indirectTextureReads >= indirectTextureReadLimit)
        return exceeds(error, kErrorIndirectTextureReads, fragment, indirectTextureReads,
                       indirectTextureReadLimit - 1);
    if (textureUnits > textureUnitLimit)
        return exceeds(error, kErrorTextureInstructions, fragment, textureUnits, textureUnitLimit);
    return true;
}
