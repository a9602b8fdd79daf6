#include "render/3d/kgal/KgalValidation.h"

#include <algorithm>

#include "render/3d/kgal/KgalProgramInfo.h"

using namespace kgal;

namespace {

constexpr int kOperand = 6;

const char* const kSource1 = "source operand 1";
const char* const kSource2 = "source operand 2";
const char* const kDestination = "destination operand";

int operandError(KgalErrorReporter& r, int32_t id, int32_t value = 0) {
    return reportKgalError(r, kOperand, id, value);
}

uint8_t reservedTypeBits(bool internalMode) {
    return internalMode ? 0xE0 : 0xF0;
}

int validateSampler(const Sampler& s, uint8_t kind, uint8_t shaderType, bool internalMode, const Limits& row,
                    KgalErrorReporter& r) {
    if (!checkKgalRegisterIndex(kSampler, s.number(), shaderType, row, r))
        return 0;
    if (shaderType != kFragment || (kind & kSamplerKind) == 0)
        return operandError(r, shaderType == kFragment ? 3638 : 3637);
    if (s.dimension() == 1) {
        if (s.wrap() != 0)
            return operandError(r, 3662);
    } else if (s.dimension() != 0) {
        return operandError(r, 3664, s.dimension());
    }
    if (s.filter() > 1)
        return operandError(r, 3665, s.filter());
    if (s.mipmap() > 2)
        return operandError(r, 3666, s.mipmap());
    if (s.wrap() > 1)
        return operandError(r, 3667, s.wrap());
    const uint8_t allowed =
        internalMode ? (kSpecialSamplerState | kSpecialSeparateAlpha) : kSpecialSamplerState;
    if ((s.specialFlags() & ~allowed) != 0)
        return operandError(r, 3668, s.specialFlags());
    return 1;
}

int checkDestination(const Token& t, const OpcodeInfo& op, uint8_t shaderType, bool internalMode,
                     const Limits& row, uint8_t* temporaries, uint8_t* outputs, uint32_t n,
                     KgalErrorReporter& r) {
    r.operandName = kDestination;
    const Destination& d = t.dest;
    if (op.flags & kNoDestination) {
        if (!d.isZero())
            return reportKgalError(r, 3, 3627, 0, op.name);
        return 1;
    }
    if (!checkKgalRegisterIndex(d.type, d.number, shaderType, row, r))
        return 0;
    if (d.mask > 15 || (d.type & reservedTypeBits(internalMode)) != 0)
        return operandError(r, 3654);
    switch (d.type) {
        case kAttribute:
            return operandError(r, 3651);
        case kConstant:
            return operandError(r, 3652);
        case kSampler:
            return operandError(r, 3649);
        case kVarying:
            if (shaderType == kFragment)
                return operandError(r, 3650);
            break;
        case kOutput:
            if (shaderType == kFragment && d.mask != 15)
                return operandError(r, 3701);
            break;
        case kTemporary:
            break;
        case kInternalTemporary:
        case kInlineTemporary:
        case kAddressRegister:
            if (!internalMode)
                return operandError(r, 3655);
            break;
        default:
            return operandError(r, 3655);
    }
    if (d.mask == 0)
        return operandError(r, 3653);
    if ((op.flags & kMasksW) && d.mask != 7)
        return reportKgalError(r, 3, 3628, 0, op.name);
    if (d.type == kOutput) {
        if (shaderType == kFragment && (outputs[d.number] & d.mask) != 0)
            return reportKgalError(r, 2, 3744, int32_t(n));
        outputs[d.number] |= d.mask;
    } else if (d.type == kTemporary) {
        temporaries[d.number] |= d.mask;
    }
    return 1;
}

}  // namespace

int checkKgalRegisterIndex(uint8_t type, uint32_t number, uint8_t shaderType, const Limits& row,
                           KgalErrorReporter& r) {
    switch (type) {
        case kAttribute:
            return number < row.attributes ? 1 : operandError(r, 3658);
        case kConstant:
            return number < (shaderType == kVertex ? row.vertexConstants : row.fragmentConstants)
                       ? 1
                       : operandError(r, 3659);
        case kTemporary:
            return number < row.temporaries ? 1 : operandError(r, 3661);
        case kOutput:
            return (shaderType == kVertex ? number == 0 : number < row.fragmentOutputs)
                       ? 1
                       : operandError(r, 3660);
        case kVarying:
            return number < row.varyings ? 1 : operandError(r, 3657);
        case kSampler:
            return number < row.samplers ? 1 : operandError(r, 3656);
        // The internal registers are bounded by what the analysis records, so
        // that a rewritten program never names a register past them.
        case kInternalConstant:
            return number < kInternalConstantCount ? 1 : operandError(r, 3659);
        case kInternalTemporary:
            return number < kInternalTemporaryCount ? 1 : operandError(r, 3661);
        case kInlineTemporary:
            return 1;
        case kAddressRegister:
            return number == 0 ? 1 : operandError(r, 3655);
        default:
            return operandError(r, 3655);
    }
}

int validateKgalSource(const uint8_t* raw, uint8_t kind, uint8_t shaderType, bool internalMode,
                       const uint8_t* written, const Limits& row, KgalErrorReporter& r) {
    if (kind == kNoOperand) {
        if (readU32(raw) != 0 || readU32(raw + 4) != 0)
            return operandError(r, 3636);
        return 1;
    }
    const Source s = Source::read(raw);
    if (s.type == kSampler)
        return validateSampler(Sampler::read(raw), kind, shaderType, internalMode, row, r);
    if (kind & kSamplerKind)
        return operandError(r, 3693);
    const uint8_t reserved = reservedTypeBits(internalMode);
    if ((s.indirect & 0x7F) != 0 || s.indexSelect > 3 || (s.indexType & reserved) != 0 ||
        (s.type & reserved) != 0)
        return operandError(r, 3654);
    if (s.isIndirect()) {
        if (shaderType == kFragment)
            return operandError(r, 3639);
        if (s.type != kConstant)
            return operandError(r, 3640);
        if (kind & kTexCoord)
            return operandError(r, 3641);
        if (!checkKgalRegisterIndex(s.indexType, s.number, kVertex, row, r))
            return 0;
        switch (s.indexType) {
            case kInternalTemporary:
            case kInlineTemporary:
            case kAddressRegister:
                return internalMode ? 1 : operandError(r, 3642);
            case kAttribute:
            case kConstant:
                return 1;
            case kTemporary:
                if (written[s.number] == 0)
                    return operandError(r, 3647);
                if ((written[s.number] & (1u << s.indexSelect)) == 0)
                    return operandError(r, 3648);
                return 1;
            default:
                return operandError(r, 3642);
        }
    }
    if (s.offset != 0 || s.indexType != 0 || s.indexSelect != 0)
        return operandError(r, 3643);
    const uint32_t registers = (kind & kMatrix4) ? 4 : (kind & kMatrix3) ? 3 : 1;
    for (uint32_t i = 0; i < registers; ++i)
        if (!checkKgalRegisterIndex(s.type, s.number + i, shaderType, row, r))
            return 0;
    if ((kind & kScalar) && !isReplicated(s.swizzle))
        return operandError(r, 3703);
    switch (s.type) {
        case kAttribute:
            return shaderType == kFragment ? operandError(r, 3645) : 1;
        case kConstant:
            return 1;
        case kTemporary: {
            const uint8_t mask = written[s.number];
            if (mask == 0)
                return operandError(r, 3647);
            if (mask != 15 && !(internalMode && shaderType == kFragment) &&
                (swizzleMask(s.swizzle) & ~mask) != 0)
                return operandError(r, 3648);
            return 1;
        }
        case kOutput:
            return operandError(r, 3646);
        case kVarying:
            return shaderType == kVertex ? operandError(r, 3644) : 1;
        case kInternalConstant:
        case kInternalTemporary:
        case kInlineTemporary:
        case kAddressRegister:
            return internalMode ? 1 : operandError(r, 3655);
        default:
            return operandError(r, 3655);
    }
}

int validateKgalProgram(const uint8_t* code, size_t length, bool internalMode, uint32_t profileCap,
                        KgalErrorReporter& r, const char* programName) {
    r.programName = programName;
    if (code == nullptr)
        return 0;
    if (length <= 30)
        return reportKgalError(r, 1, 3615);
    if (code[0] != kMagic)
        return reportKgalError(r, 1, 3616);
    const uint32_t version = programVersion(code);
    if (version > 1)
        return reportKgalError(r, 2, 3617, 1);
    if (code[5] != kTypeMarker)
        return reportKgalError(r, 1, 3618);
    const uint8_t shaderType = code[6];
    if (shaderType >= 2)
        return reportKgalError(r, 1, 3619);
    const Limits& row = kLimits[std::min(version, profileCap)];
    uint8_t temporaries[8] = {};
    uint8_t outputs[8] = {};
    Sampler declared[8];
    bool isDeclared[8] = {};

    const size_t count = tokenCount(length);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t n = uint32_t(i + 1);
        setKgalTokenNumber(r, n);
        const uint8_t* raw = code + kHeaderSize + i * kTokenSize;
        const Token t = Token::read(raw);
        if (t.opcode > kMaxOpcode)
            return reportKgalError(r, 2, 3620, int32_t(t.opcode));
        const OpcodeInfo& op = kOpcodeTable[t.opcode];
        if (op.flags == kNotImplemented)
            return reportKgalError(r, 3, 3621, 0, op.name);
        if ((op.flags & kFragmentOnly) && shaderType == kVertex)
            return reportKgalError(r, 3, 3622, 0, op.name);
        r.operandName = kSource1;
        if (!validateKgalSource(raw + 8, op.source1, shaderType, internalMode, temporaries, row, r))
            return 0;
        r.operandName = kSource2;
        if (!validateKgalSource(raw + 16, op.source2, shaderType, internalMode, temporaries, row, r))
            return 0;
        if (!isBlockOpcode(t.opcode)) {
            if (op.source2 != kNoOperand) {
                if (t.src1.type == kConstant && t.src2.type == kConstant)
                    return reportKgalError(r, 2, 3625, int32_t(n));
                if ((op.flags & kSource2Unswizzled) && t.src2.swizzle != 0xE4)
                    return reportKgalError(r, 3, 3689, 0, op.name);
            } else if (!internalMode && t.src1.type == kConstant && t.opcode != kMov) {
                return reportKgalError(r, 2, 3625, int32_t(n));
            }
            if (t.opcode != kTed && t.opcode != kTex && op.source2 != kNoOperand && t.src1.isIndirect() &&
                t.src2.isIndirect())
                return reportKgalError(r, 3, 3626, 0, op.name);
        }
        if (!checkDestination(t, op, shaderType, internalMode, row, temporaries, outputs, n, r))
            return 0;
        if (t.opcode == kTex) {
            const Sampler s = t.sampler();
            const uint16_t k = s.number();
            if (!isDeclared[k]) {
                declared[k] = s;
                isDeclared[k] = true;
            } else {
                if (declared[k].low != s.low ||
                    (declared[k].high & ~kSpecialFlagsBits) != (s.high & ~kSpecialFlagsBits))
                    return reportKgalError(r, 2, 3696, int32_t(n));
                declared[k].high |= s.high & kSpecialFlagsBits;
            }
        }
        if (!internalMode && n > row.maxTokens)
            return reportKgalError(r, 2, 3629, int32_t(n));
    }
    return 1;
}

int checkKgalLinkage(const KgalProgramInfo& fragment, const KgalProgramInfo& vertex, KgalErrorReporter& r) {
    if (fragment.shaderType != kFragment)
        return reportKgalError(r, 4, 3630);
    if (vertex.shaderType != kVertex)
        return reportKgalError(r, 4, 3631);
    for (int i = 0; i < 8; ++i) {
        const uint8_t v = vertex.varyingMasks[i];
        const uint8_t f = fragment.varyingMasks[i];
        if ((f & ~v) != 0)
            return reportKgalExternalError(r, 3632, std::to_string(i));
        if (v != 0 && v != 15)
            return reportKgalExternalError(r, 3633, std::to_string(i));
    }
    if (fragment.outputMask != 15)
        return reportKgalError(r, 4, 3634);
    if (vertex.outputMask != 15)
        return reportKgalError(r, 4, 3635);
    if (fragment.version != vertex.version)
        return reportKgalError(r, 4, 3757);
    return 1;
}
