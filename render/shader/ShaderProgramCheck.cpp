#include "render/shader/ShaderProgramCheck.h"

#include "render/shader/ShaderArithmetic.h"

namespace {

// How an instruction uses its register fields.
struct OperandUse {
    bool writesDst = false;
    bool readsDst = false;
    uint32_t dstWidth = 1;  // registers from dst on
    bool readsRhs = false;
    bool readsLhs = false;
    bool readsExtra = false;
};

OperandUse operandUse(uint8_t op) {
    if (op == kShaderClrz)
        return {.writesDst = true, .readsDst = true, .readsRhs = true};
    if (isShaderArithmetic(op))
        return {.writesDst = true, .readsRhs = true, .readsLhs = shaderArithmeticReadsLhs(op)};
    switch (op) {
        case kShaderConst:
        case kShaderCoordX:
        case kShaderCoordY:
            return {.writesDst = true};
        case kShaderSample:
            return {.writesDst = true, .dstWidth = 4, .readsRhs = true, .readsLhs = true};
        // A store without alpha in its mask writes 1.0 into the alpha register.
        case kShaderStore:
            return {.writesDst = true, .readsDst = true, .dstWidth = 4};
        case kShaderSelect:
            return {.writesDst = true, .readsRhs = true, .readsLhs = true, .readsExtra = true};
        case kShaderIf:
            return {.readsDst = true};
        default:
            return {};
    }
}

bool usesImage(uint8_t op) {
    return op == kShaderSample || op == kShaderCoordX || op == kShaderCoordY;
}

bool isCursorBlock(uint64_t reg, uint32_t n) {
    if (reg <= n)
        return false;
    const uint64_t state = reg - n - 1;
    return state < uint64_t(kShaderImageCount) * kShaderImageStateBlocks &&
           state % kShaderImageStateBlocks == kShaderImageCursorBlock;
}

bool operandsSafe(const ShaderInstruction& in, uint32_t n) {
    const uint64_t registers = uint64_t(n) + 1 + kShaderStateRegisters;
    const OperandUse use = operandUse(in.op);
    if (use.writesDst || use.readsDst) {
        if (uint64_t(in.dst) + use.dstWidth > registers)
            return false;
        if (use.writesDst)
            for (uint32_t i = 0; i < use.dstWidth; i++)
                if (isCursorBlock(uint64_t(in.dst) + i, n))
                    return false;
    }
    if ((use.readsRhs && in.rhs >= registers) || (use.readsLhs && in.lhs >= registers) ||
        (use.readsExtra && in.extra >= registers))
        return false;
    return !usesImage(in.op) || in.b3 < kShaderImageCount;
}

}  // namespace

std::optional<CheckedShaderProgram> checkShaderProgram(const std::vector<ShaderInstruction>& program) {
    if (program.empty() || program[0].op != kShaderBegin)
        return std::nullopt;
    const ShaderInstruction& header = program[0];
    if (header.dst == 0 || header.dst > program.size() || header.dst > kShaderMaxInstructions ||
        header.lhs > kShaderMaxVariable)
        return std::nullopt;
    CheckedShaderProgram checked{.count = header.dst, .highestVariable = header.lhs};
    uint32_t depth = 0;
    uint32_t capacity = 0;
    bool sawIf = false;
    int stores = 0;
    int endGroups = 0;
    for (uint32_t i = 1; i < checked.count; i++) {
        const ShaderInstruction& in = program[i];
        if (!operandsSafe(in, checked.highestVariable))
            return std::nullopt;
        switch (in.op) {
            case kShaderIf:
                if (!sawIf) {
                    sawIf = true;
                    capacity = in.rhs;
                }
                if (++depth > capacity)
                    return std::nullopt;
                if (depth > checked.flowDepth)
                    checked.flowDepth = depth;
                break;
            case kShaderElse:
                if (depth == 0)
                    return std::nullopt;
                break;
            case kShaderEndIf:
                if (depth == 0)
                    return std::nullopt;
                depth--;
                break;
            case kShaderStore:
                if (depth != 0 || ++stores > 1)
                    return std::nullopt;
                break;
            case kShaderEndGroup:
                if (++endGroups > 1)
                    return std::nullopt;
                break;
            default:
                break;
        }
    }
    if (depth != 0 || stores != 1 || endGroups != 1 || program[checked.count - 1].op != kShaderEndGroup)
        return std::nullopt;
    return checked;
}
