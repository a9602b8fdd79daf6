#include "render/shader/ShaderInterpreter.h"
#include "render/shader/ShaderProgramCheck.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "tests/render/shader/support/ShaderProgramBuilder.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A 32-bit image of w x h pixels filled with one word.
struct WordImage {
    int32_t width, height;
    std::vector<uint32_t> words;
    WordImage(int32_t w, int32_t h, uint32_t fill = 0) : width(w), height(h), words(size_t(w) * h, fill) {}
    ShaderImageDescriptor descriptor() {
        return {uint16_t(width), uint16_t(height), ShaderImageDescriptor::makeFormat(kShaderImageBytes, 4, width * 4),
                reinterpret_cast<uint8_t*>(words.data())};
    }
};

CompiledShader compiled(const ShaderProgramBuilder& builder, std::vector<ShaderImageDescriptor> images) {
    CompiledShader shader;
    shader.program = builder.build();
    for (size_t i = 0; i < images.size(); i++)
        shader.images[i] = images[i];
    return shader;
}

// Lanes of one register after a one-group run of `builder` (which ends with
// a store of nothing visible and the endgroup appended here).
ShaderLanes runForRegister(ShaderProgramBuilder builder, uint32_t reg) {
    WordImage out(4, 1);
    builder.store(20, 0).endGroup();
    auto interpreter = createShaderInterpreters(compiled(builder, {out.descriptor()}), false);
    EXPECT_TRUE(interpreter->hasProgram());
    interpreter->runSpan(4, 1, 4);
    return interpreter->reg(reg);
}

struct ArithmeticCase {
    const char* name;
    uint8_t op;
    float lhs, rhs;
    bool integerOperands;
    int32_t lhsInt, rhsInt;
    bool integerResult;
    float expected;
    int32_t expectedInt;
};

ArithmeticCase floats(const char* name, uint8_t op, float l, float r, float expected) {
    return {name, op, l, r, false, 0, 0, false, expected, 0};
}
ArithmeticCase floatsToInt(const char* name, uint8_t op, float l, float r, int32_t expected) {
    return {name, op, l, r, false, 0, 0, true, 0, expected};
}
ArithmeticCase ints(const char* name, uint8_t op, int32_t l, int32_t r, int32_t expected) {
    return {name, op, 0, 0, true, l, r, true, 0, expected};
}

TEST(ShaderInterpreterArithmetic, OperationsGiveTheirIeeeAndIntegerResults) {
    const ArithmeticCase cases[] = {
        floats("sub", kShaderSub, 5, 2, 3),
        floats("div by zero", kShaderDiv, 1, 0, kInf),
        floats("mod of a negative", kShaderMod, -1, 3, 2),
        floats("mod by zero", kShaderMod, 1, 0, kNaN),
        floats("min with NaN takes rhs", kShaderMin, kNaN, 7, 7),
        floats("max with NaN takes rhs", kShaderMax, 7, kNaN, kNaN),
        floats("step below", kShaderStep, 1, 2, 0),
        floats("step of NaN", kShaderStep, kNaN, 2, 1),
        floats("pow exact", kShaderPow, 2, 10, 1024),
        floats("atan2 takes lhs as y", kShaderAtan2, 1, 0, float(M_PI / 2)),
        floats("rcp of zero", kShaderRcp, 0, 0, kInf),
        floats("sign of NaN", kShaderSign, 0, kNaN, 0),
        floats("sqrt of a negative", kShaderSqrt, 0, -1, kNaN),
        floats("rsqrt of zero", kShaderRsqrt, 0, 0, kInf),
        floats("log of zero", kShaderLog, 0, 0, -kInf),
        floats("log2 of eight", kShaderLog2, 0, 8, 3),
        floats("exp2 of ten", kShaderExp2, 0, 10, 1024),
        floats("fract of a negative", kShaderFract, 0, -1.25f, 0.75f),
        floats("abs clears the sign of -0", kShaderAbs, 0, -0.0f, 0.0f),
        floatsToInt("feq NaN", kShaderFeq, kNaN, kNaN, 0),
        floatsToInt("fne NaN", kShaderFne, kNaN, kNaN, 1),
        floatsToInt("flt", kShaderFlt, 1, 2, 1),
        floatsToInt("fle equal", kShaderFle, 2, 2, 1),
        floatsToInt("ftoi ties to even", kShaderFtoi, 0, 2.5f, 2),
        floatsToInt("ftoi ties to even up", kShaderFtoi, 0, 3.5f, 4),
        floatsToInt("ftoi of NaN", kShaderFtoi, 0, kNaN, 0),
        floatsToInt("ftoi saturates", kShaderFtoi, 0, 1e10f, INT_MAX),
        floatsToInt("ftoi saturates low", kShaderFtoi, 0, -1e10f, INT_MIN),
        ints("idiv truncates", kShaderIdiv, -7, 2, -3),
        ints("idiv by zero", kShaderIdiv, 7, 0, 0),
        ints("idiv overflow", kShaderIdiv, INT_MIN, -1, INT_MIN),
        ints("iadd wraps", kShaderIadd, INT_MAX, 1, INT_MIN),
        ints("imul wraps", kShaderImul, 65536, 65536, 0),
        ints("not", kShaderNot, 0, 0, -1),
        ints("xor", kShaderXor, 6, 3, 5),
        ints("ilt signed", kShaderIlt, -1, 0, 1),
        ints("ine", kShaderIne, 4, 4, 0),
    };
    for (const ArithmeticCase& c : cases) {
        SCOPED_TRACE(c.name);
        ShaderProgramBuilder b;
        if (c.integerOperands)
            b.constantInt(0, c.lhsInt).constantInt(1, c.rhsInt);
        else
            b.constant(0, c.lhs).constant(1, c.rhs);
        b.binary(c.op, 2, 0, 1);
        const ShaderLanes result = runForRegister(b, 2);
        for (int lane = 0; lane < 4; lane++) {
            if (c.integerResult)
                EXPECT_EQ(result.i(lane), c.expectedInt);
            else if (std::isnan(c.expected))
                EXPECT_TRUE(std::isnan(result.f(lane)));
            else
                EXPECT_FLOAT_EQ(result.f(lane), c.expected);
        }
    }
}

TEST(ShaderInterpreterArithmetic, ClrzSelectAndConstantsActPerLane) {
    ShaderProgramBuilder b;
    b.coordX(0, 0)                       // 0.5, 1.5, 2.5, 3.5
        .constant(1, 2.0f)
        .binary(kShaderMod, 2, 0, 1)     // 0.5, 1.5, 0.5, 1.5
        .constant(3, 1.0f)
        .binary(kShaderFlt, 4, 2, 3)     // 1, 0, 1, 0
        .constant(5, 10.0f)
        .constant(6, 20.0f)
        .select(7, 4, 5, 6)              // 10, 20, 10, 20
        .constant(8, 9.0f)
        .unary(kShaderClrz, 8, 4)        // 9, 0, 9, 0
        .unary(kShaderMov, 9, b.constantRegister(7));
    WordImage out(4, 1);
    b.store(20, 0).endGroup();
    auto interpreter = createShaderInterpreters(compiled(b, {out.descriptor()}), false);
    interpreter->setImageMapping(0, 0.5f, 0.5f, 1, 0, 0, 1);
    interpreter->runSpan(4, 1, 4);
    const float selected[4] = {10, 20, 10, 20};
    const uint32_t cleared[4] = {std::bit_cast<uint32_t>(9.0f), 0, std::bit_cast<uint32_t>(9.0f), 0};
    for (int lane = 0; lane < 4; lane++) {
        EXPECT_EQ(interpreter->reg(7).f(lane), selected[lane]) << lane;
        EXPECT_EQ(interpreter->reg(8).word[lane], cleared[lane]) << lane;
        EXPECT_EQ(interpreter->reg(9).f(lane), 8388608.0f);
    }
}

struct StoreCase {
    const char* name;
    uint8_t mask;
    float red, green, blue, alpha;
    uint32_t expected;
};

TEST(ShaderInterpreterStore, ClampsPremultipliesAndRounds) {
    const StoreCase cases[] = {
        {"no alpha in the mask stores 255", 14, 2.0f, 0.5f, -1.0f, 0.0f, 0xFFFF8000},
        {"red over alpha is clamped to alpha", 15, 2.0f, 0.0f, 0.0f, 0.5f, 0x80800000},
        {"unmasked colours store 0", 9, 1.0f, 1.0f, 1.0f, 1.0f, 0xFFFF0000},
        {"NaN stores 0", 15, kNaN, 0.25f, 0.0f, kNaN, 0x00000000},
    };
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        ShaderProgramBuilder b;
        b.constant(4, c.red).constant(5, c.green).constant(6, c.blue).constant(7, c.alpha).store(4, c.mask).endGroup();
        WordImage out(4, 1, 0x12345678);
        auto interpreter = createShaderInterpreters(compiled(b, {out.descriptor()}), false);
        interpreter->runSpan(4, 1, 4);
        for (uint32_t word : out.words)
            EXPECT_EQ(word, c.expected) << std::hex << word;
        if (!(c.mask & 1)) {
            EXPECT_EQ(interpreter->reg(7).f(0), 1.0f);
        }
    }
}

TEST(ShaderInterpreterStore, FloatOutputWritesAtMostFourChannels) {
    constexpr int kChannels = 6;
    std::vector<float> pixels(4 * kChannels, -7.0f);
    ShaderProgramBuilder b;
    b.constant(4, 1).constant(5, 2).constant(6, 3).constant(7, 4).store(4, 0b1011).endGroup();
    CompiledShader shader = compiled(b, {{4, 1, ShaderImageDescriptor::makeFormat(kShaderImageFloats, kChannels,
                                                                                   4 * kChannels * 4),
                                          reinterpret_cast<uint8_t*>(pixels.data())}});
    createShaderInterpreters(shader, false)->runSpan(4, 1, 4);
    for (int p = 0; p < 4; p++) {
        const float expected[kChannels] = {1, -7, 3, 4, -7, -7};
        for (int c = 0; c < kChannels; c++)
            EXPECT_EQ(pixels[size_t(p) * kChannels + c], expected[c]) << p << " " << c;
    }
}

struct NearestCase {
    float x;
    uint32_t expected;
};

TEST(ShaderInterpreterSample, NearestClampsToTheImage) {
    WordImage input(5, 2);
    for (int i = 0; i < 10; i++)
        input.words[i] = 0xFF000000u | uint32_t(i * 20) << 16;
    const NearestCase cases[] = {{-3.0f, 0xFF000000}, {2.0f, 0xFF280000}, {4.9f, 0xFF500000}, {15.0f, 0xFF500000},
                                 {kNaN, 0xFF000000}};
    for (const NearestCase& c : cases) {
        SCOPED_TRACE(c.x);
        ShaderProgramBuilder b;
        b.constant(0, c.x).constant(1, 0.0f).sample(4, 1, 0, 1).store(4).endGroup();
        WordImage out(4, 1);
        createShaderInterpreters(compiled(b, {out.descriptor(), input.descriptor()}), false)->runSpan(4, 1, 4);
        EXPECT_EQ(out.words[0], c.expected) << std::hex << out.words[0];
    }
}

TEST(ShaderInterpreterSample, BilinearMixesNeighboursAndClampsAtTheEdge) {
    WordImage input(2, 1);
    input.words = {0xFF000000, 0xFFFF0000};
    struct {
        float x;
        uint32_t expected;
    } cases[] = {{0.5f, 0xFF000000}, {1.0f, 0xFF800000}, {1.5f, 0xFFFF0000}, {9.0f, 0xFFFF0000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        ShaderProgramBuilder b;
        b.constant(0, c.x).constant(1, 0.5f).sample(4, 1, 0, 1, true).store(4).endGroup();
        WordImage out(4, 1);
        createShaderInterpreters(compiled(b, {out.descriptor(), input.descriptor()}), false)->runSpan(4, 1, 4);
        EXPECT_EQ(out.words[0], c.expected) << std::hex << out.words[0];
    }
}

// Output lanes of an `if` on "x is even": red counts how often each lane's
// block ran, green comes from the else branch.
TEST(ShaderInterpreterFlow, IfRunsItsBlockForTheTrueLanesOneAtATime) {
    ShaderProgramBuilder b;
    b.coordX(0, 0)
        .constant(1, 2.0f)
        .binary(kShaderMod, 2, 0, 1)
        .constant(3, 0.0f)
        .binary(kShaderFeq, 10, 2, 3)  // lanes 0 and 2
        .constant(11, 1.0f / 255.0f)
        .constant(4, 0.0f)
        .constant(5, 0.0f)
        .constant(6, 0.0f)
        .constant(7, 1.0f)
        .ifOp(10)
        .binary(kShaderAdd, 4, 4, 11)
        .elseOp()
        .binary(kShaderAdd, 5, 5, 11)
        .endIf()
        .binary(kShaderAdd, 6, 6, 11)  // after the block: all lanes together
        .store(4)
        .endGroup();
    WordImage out(4, 1);
    auto interpreter = createShaderInterpreters(compiled(b, {out.descriptor()}), false);
    interpreter->setImageMapping(0, 0.0f, 0.0f, 1, 0, 0, 1);
    interpreter->runSpan(4, 1, 4);
    EXPECT_EQ(out.words, (std::vector<uint32_t>{0xFF010001, 0xFF000101, 0xFF010001, 0xFF000101}));
}

TEST(ShaderInterpreterFlow, NestedIfWithinCapacityRuns) {
    ShaderProgramBuilder b;
    b.constantInt(0, 1).constant(4, 1.0f).constant(7, 1.0f).constant(8, 0.5f);
    b.ifOp(0, 2).ifOp(0).unary(kShaderMov, 4, 8).endIf().endIf().store(4).endGroup();
    WordImage out(4, 1);
    createShaderInterpreters(compiled(b, {out.descriptor()}), false)->runSpan(4, 1, 4);
    EXPECT_EQ(out.words[3], 0xFF800000);
}

// Output pixels count their writes: the program adds 1 to the red of the
// pixel it stands on, read from the output itself as an aligned image.
TEST(ShaderInterpreterSpan, EveryPixelIsWrittenOnceWhateverTheLanes) {
    struct {
        const char* name;
        std::vector<std::pair<int, int>> spans;  // (width, lanes) from the row's start on
    } cases[] = {
        {"4 + 2 lanes", {{4, 4}, {2, 2}}},
        {"one span of 4 lanes", {{6, 4}}},
        {"single lanes", {{6, 1}}},
        {"3 lanes", {{6, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WordImage out(8, 2, 0xFF000000);
        ShaderProgramBuilder b;
        b.constant(0, 0.0f).sample(4, 1, 0, 0).constant(8, 1.0f / 255.0f).binary(kShaderAdd, 4, 4, 8).store(4).endGroup();
        int column = 0;
        for (auto [width, lanes] : c.spans) {
            ShaderImageDescriptor d = out.descriptor();
            d.pixels += 4 * column;
            d.width = uint16_t(width);
            auto interpreter = createShaderInterpreters(compiled(b, {d, d}), false);
            interpreter->setImageFlags(1, kShaderImageAligned);
            interpreter->runSpan(width, 2, lanes);
            column += width;
        }
        for (int row = 0; row < 2; row++)
            for (int x = 0; x < 8; x++)
                EXPECT_EQ(out.words[size_t(row) * 8 + x], x < 6 ? 0xFF010000u : 0xFF000000u) << row << "," << x;
    }
}

TEST(ShaderInterpreterSpan, RowCutByAnAbsentImageStartsTheNextRowAtItsFirstPixel) {
    // Bottom-up: the descriptor points at the last row, the stride is negative.
    WordImage out(8, 3);
    ShaderImageDescriptor d = out.descriptor();
    d.pixels += 2 * 8 * 4;
    d.format = ShaderImageDescriptor::makeFormat(kShaderImageBytes, 4, -8 * 4);
    ShaderProgramBuilder b;
    b.constant(4, 1.0f).constant(7, 1.0f).store(4).sample(8, 5, 0, 0).endGroup();
    createShaderInterpreters(compiled(b, {d}), false)->runSpan(8, 3, 4);
    for (int row = 0; row < 3; row++)
        for (int x = 0; x < 8; x++)
            EXPECT_EQ(out.words[size_t(row) * 8 + x], x < 4 ? 0xFFFF0000u : 0u) << row << "," << x;
}

TEST(ShaderInterpreterSpan, CoordinatesStepAlongRowsAndDownRows) {
    ShaderProgramBuilder b;
    b.coordX(0, 0).coordY(1, 0).constant(2, 1.0f / 255.0f).binary(kShaderMul, 4, 0, 2).binary(kShaderMul, 5, 1, 2);
    b.constant(6, 0.0f).constant(7, 1.0f).store(4).endGroup();
    WordImage out(6, 3);
    auto interpreter = createShaderInterpreters(compiled(b, {out.descriptor()}), false);
    interpreter->setImageMapping(0, 0.0f, 10.0f, 1, 0, 0, 1);
    interpreter->runSpan(6, 3, 4);
    for (int row = 0; row < 3; row++)
        for (int x = 0; x < 6; x++)
            EXPECT_EQ(out.words[size_t(row) * 6 + x], 0xFF000000u | uint32_t(x) << 16 | uint32_t(10 + row) << 8)
                << row << "," << x;
}

TEST(ShaderInterpreterCheck, UnsafeProgramsAreNoProgram) {
    auto valid = [] {
        ShaderProgramBuilder b(7);
        b.constant(4, 1.0f).constant(7, 1.0f);
        return b;
    };
    struct {
        const char* name;
        std::vector<ShaderInstruction> program;
    } cases[] = {
        {"no endgroup", valid().store(4).build()},
        {"opens with endif", ShaderProgramBuilder(7).endIf().store(4).endGroup().build()},
        {"register 10^6", valid().binary(kShaderAdd, 1000000, 0, 0).store(4).endGroup().build()},
        {"reads register 10^6", valid().binary(kShaderAdd, 1, 1000000, 0).store(4).endGroup().build()},
        {"store past the file", valid().store(7 + 121 - 3).endGroup().build()},
        {"stores twice", valid().store(4).store(4).endGroup().build()},
        {"store inside an if", valid().ifOp(0).store(4).endIf().endGroup().build()},
        {"no store", valid().endGroup().build()},
        {"two endgroups", valid().store(4).endGroup().endGroup().build()},
        {"endgroup not last", valid().store(4).endGroup().constant(1, 0.0f).build()},
        {"unclosed if", valid().ifOp(0).store(4).endGroup().build()},
        {"else outside if", valid().elseOp().store(4).endGroup().build()},
        {"nested past capacity", valid().ifOp(0, 1).ifOp(0).endIf().endIf().store(4).endGroup().build()},
        {"image 16", valid().sample(4, 16, 0, 0).store(4).endGroup().build()},
        {"write into a cursor block", valid().constant(7 + 1 + 7 * 2 + 6, 0.0f).store(4).endGroup().build()},
        {"sample into a cursor block", valid().sample(7 + 1 + 7 + 3, 1, 0, 0).store(4).endGroup().build()},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        WordImage out(4, 1, 0x12345678);
        CompiledShader shader;
        shader.program = c.program;
        shader.images[0] = out.descriptor();
        auto interpreter = createShaderInterpreters(shader, false);
        EXPECT_FALSE(interpreter->hasProgram());
        interpreter->runSpan(4, 1, 4);
        EXPECT_EQ(out.words, std::vector<uint32_t>(4, 0x12345678));
    }
    // The header's count cannot reach past the array, nor above the limit.
    std::vector<ShaderInstruction> program = valid().store(4).endGroup().build();
    for (uint32_t count : {uint32_t(program.size() + 1), 0u, 70000u}) {
        std::vector<ShaderInstruction> copy = program;
        copy[0].dst = count;
        EXPECT_FALSE(checkShaderProgram(copy).has_value()) << count;
    }
    EXPECT_TRUE(checkShaderProgram(program).has_value());
}

// A one-operand operation never reads its lhs field, so any value there is
// safe and the program runs.
TEST(ShaderInterpreterCheck, OneOperandOperationsIgnoreTheirLhsField) {
    for (uint8_t op : {kShaderMov, kShaderAbs, kShaderSqrt, kShaderFtoi, kShaderNot, kShaderItof, kShaderClrz}) {
        ShaderProgramBuilder b;
        b.constant(1, 4.0f).raw({.op = op, .dst = 4, .rhs = 1, .lhs = 1000000}).constant(7, 1.0f).store(4).endGroup();
        WordImage out(4, 1);
        auto interpreter = createShaderInterpreters(compiled(b, {out.descriptor()}), false);
        EXPECT_TRUE(interpreter->hasProgram()) << int(op);
        interpreter->runSpan(4, 1, 4);
        EXPECT_EQ(out.words[0] >> 24, 0xFFu) << int(op);
    }
}

TEST(ShaderInterpreterSet, OtherInstancesTakeTheFirstOnesImagesAndIndex16IsNone) {
    ShaderProgramBuilder b;
    b.coordX(4, 0).constant(7, 1.0f).store(4).endGroup();
    WordImage out(4, 2);
    auto first = createShaderInterpreters(compiled(b, {out.descriptor()}), true);
    first->setImageMapping(0, 0.0f, 0.0f, 1.0f / 255.0f, 0, 0, 1);
    EXPECT_EQ(getShaderInterpreter(first.get(), 0), first.get());
    EXPECT_EQ(getShaderInterpreter(first.get(), 16), nullptr);
    ShaderInterpreter* second = getShaderInterpreter(first.get(), 15);
    ASSERT_NE(second, nullptr);
    second->image(0).pixels += 4 * 4;
    second->runSpan(4, 1, 4);
    EXPECT_EQ(out.words[4 + 3], 0xFF030000u);
    EXPECT_EQ(out.words[3], 0u);
    auto single = createShaderInterpreters(compiled(b, {out.descriptor()}), false);
    EXPECT_EQ(getShaderInterpreter(single.get(), 1), nullptr);
}

TEST(ShaderInterpreterSpan, CancelStopsBeforeTheNextRowAndProgressCountsRows) {
    ShaderProgramBuilder b;
    b.constant(7, 1.0f).store(4).endGroup();
    WordImage out(4, 3);
    auto interpreter = createShaderInterpreters(compiled(b, {out.descriptor()}), false);
    std::atomic<int32_t> progress{0};
    std::atomic<bool> cancel{false};
    interpreter->setProgress(&progress);
    interpreter->setCancel(&cancel);
    interpreter->runSpan(4, 3, 4);
    EXPECT_EQ(progress.load(), 3);
    cancel = true;
    interpreter->runSpan(4, 3, 4);
    EXPECT_EQ(progress.load(), 3);
}

}  // namespace
