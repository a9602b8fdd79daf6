// The statistics of a translated native shader and the limit check's
// errors: the first excess wins, at-limit counts pass, and indirect texture
// reads report one fewer than their limit.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "player/shader/NativeShaderStats.h"
#include "player/shader/ShaderTokenList.h"

namespace {

constexpr uint32_t kShaderMov = 1;
constexpr uint32_t kShaderTex = 2;

ShaderOpcodeTable shaderTestOpcodes() {
    ShaderOpcodeTable table{};
    table[kShaderMov] = {1, 0, 1, false};
    table[kShaderTex] = {0, 1, 1, true};
    return table;
}

uint32_t shaderOperand(int32_t file, int32_t index) {
    return uint32_t(index) | (uint32_t(file & 3) << 11) | (uint32_t(file >> 2) << 28);
}

void appendShaderInstruction(ShaderTokenList& list, uint32_t opcode, const std::vector<uint32_t>& operands) {
    list.append(opcode | (uint32_t(operands.size()) << 24));
    for (const uint32_t operand : operands)
        list.append(operand);
}

// A program of `moves` moves from constant i to temporary i, then
// `samples` texture reads, each from the temporary the one before wrote.
NativeShaderStats shaderTestStats(int32_t moves, int32_t samples) {
    ShaderTokenList list;
    list.append(0xA0);  // header
    for (int32_t i = 0; i < moves; i++)
        appendShaderInstruction(list, kShaderMov, {shaderOperand(0, i), shaderOperand(2, i)});
    for (int32_t i = 0; i < samples; i++)
        appendShaderInstruction(list, kShaderTex, {shaderOperand(0, 100 + i + 1), shaderOperand(0, 100 + i),
                                                   shaderOperand(0, i % 3)});
    NativeShaderStats stats;
    NativeShaderStats::analyze(list, stats, shaderTestOpcodes());
    return stats;
}

void setShaderLimits(NativeShaderStats& stats, int32_t instructions) {
    stats.vertexInstructionLimit = stats.fragmentInstructionLimit = instructions;
    stats.aluInstructionLimit = stats.textureInstructionLimit = 1000;
    stats.vertexConstantLimit = stats.fragmentConstantLimit = 1000;
    stats.temporaryLimit = stats.varyingLimit = 1000;
    stats.indirectTextureReadLimit = 1000;
    stats.textureUnitLimit = 1000;
}

TEST(NativeShaderStatsTest, CountsCostsRegistersIndirectReadsAndUnits) {
    const NativeShaderStats stats = shaderTestStats(5, 4);
    EXPECT_EQ(stats.instructions, 9);
    EXPECT_EQ(stats.aluInstructions, 5);
    EXPECT_EQ(stats.textureInstructions, 4);
    EXPECT_EQ(stats.constants, 5);
    // Temporaries 0..4 and 100..104.
    EXPECT_EQ(stats.temporaries, 10);
    EXPECT_EQ(stats.varyings, 0);
    // The first read's coordinate came from no sampling.
    EXPECT_EQ(stats.indirectTextureReads, 3);
    // Unit 0 named twice, units 1 and 2 once.
    EXPECT_EQ(stats.textureUnits, 4);
}

TEST(NativeShaderStatsTest, TheFirstExcessIsReportedWithItsLimitAndCount) {
    const struct {
        int32_t moves;
        int32_t samples;
        bool fragment;
        int32_t instructionLimit;
        int32_t aluLimit;
        int32_t constantLimit;
        int32_t indirectLimit;
        int32_t id;
        int32_t supported;
        int32_t detected;
    } cases[] = {
        {6, 0, true, 6, 1000, 1000, 1000, 0, 0, 0},
        {7, 0, true, 6, 1000, 1000, 1000, 3715, 6, 7},
        {0, 5, true, 100, 1000, 1000, 4, 3721, 3, 4},
        {0, 4, true, 100, 1000, 1000, 4, 0, 0, 0},
        {8, 0, false, 100, 5, 4, 1000, 3716, 5, 8},
        {8, 0, true, 100, 5, 4, 1000, 3718, 4, 8},
    };
    for (const auto& c : cases) {
        NativeShaderStats stats = shaderTestStats(c.moves, c.samples);
        setShaderLimits(stats, c.instructionLimit);
        stats.aluInstructionLimit = c.aluLimit;
        stats.vertexConstantLimit = stats.fragmentConstantLimit = c.constantLimit;
        stats.indirectTextureReadLimit = c.indirectLimit;
        ShaderLimitError error;
        EXPECT_EQ(stats.checkLimits(error, c.fragment), c.id == 0) << c.moves << " " << c.samples;
        EXPECT_EQ(error.id, c.id);
        EXPECT_EQ(error.supported, c.supported);
        EXPECT_EQ(error.detected, c.detected);
        if (c.id != 0) {
            EXPECT_EQ(error.programKind, c.fragment ? "fragment" : "vertex");
        }
    }
}

TEST(NativeShaderStatsTest, TheTokenListGrowsInStepsOfThirtyTwo) {
    ShaderTokenList list;
    EXPECT_EQ(list.capacity(), 16);
    for (uint32_t i = 0; i < 17; i++)
        list.append(i);
    EXPECT_EQ(list.capacity(), 32);
    list.reserve(100);
    EXPECT_EQ(list.capacity(), 160);
    EXPECT_EQ(list.tokens()[16], 16u);
}

}  // namespace
