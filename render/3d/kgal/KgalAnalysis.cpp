#include <cstring>

#include "render/3d/kgal/KgalProgramInfo.h"

using namespace kgal;

namespace {

void recordSource(KgalProgramInfo& info, const Source& source, uint32_t registers) {
    if (source.type == kSampler)
        return;
    uint8_t type = source.type;
    uint32_t number = source.number;
    uint8_t mask = swizzleMask(source.swizzle);
    if (source.isIndirect()) {
        type = source.indexType;
        mask = uint8_t(1u << source.indexSelect);
        registers = 1;
        info.indirect = 1;
    }
    for (uint32_t n = number; n < number + registers; ++n) {
        switch (type) {
            case kAttribute:
                info.attributeMasks[n] |= mask;
                break;
            case kConstant:
                info.constantMasks[n] |= mask;
                break;
            case kTemporary:
                info.temporaryMasks[n] |= mask;
                break;
            case kVarying:
                info.varyingMasks[n] |= mask;
                break;
            case kInternalConstant:
                info.internalConstantMasks[n] |= mask;
                break;
            case kInternalTemporary:
                info.internalTemporaryMasks[n] |= mask;
                break;
            case kAddressRegister:
                info.addressMask |= mask;
                break;
            default:
                break;
        }
    }
}

void recordDestination(KgalProgramInfo& info, const Destination& d) {
    switch (d.type) {
        case kTemporary:
            info.temporaryMasks[d.number] |= d.mask;
            break;
        case kOutput:
            info.outputMask |= d.mask;
            break;
        case kVarying:
            info.varyingMasks[d.number] |= d.mask;
            break;
        case kInternalTemporary:
            info.internalTemporaryMasks[d.number] |= d.mask;
            break;
        case kAddressRegister:
            info.addressMask |= d.mask;
            break;
        default:
            break;
    }
}

void findConstantRanges(KgalProgramInfo& info) {
    const int limit = info.shaderType == kFragment ? 28 : 128;
    int i = 0;
    while (i < limit) {
        if (info.constantMasks[i] == 0) {
            ++i;
            continue;
        }
        const int first = i;
        while (i < limit && info.constantMasks[i] != 0)
            ++i;
        const uint16_t count = uint16_t(i - first);
        if (info.constantRangeCount < 8) {
            info.constantRanges[info.constantRangeCount++] = {uint16_t(first), count};
        } else {
            KgalConstantRange& last = info.constantRanges[7];
            last.count = uint16_t(first + count - last.first);
        }
    }
}

}  // namespace

void analyzeKgalProgram(const uint8_t* code, size_t length, KgalProgramInfo& info) {
    info = KgalProgramInfo{};
    info.shaderType = code[6];
    info.version = programVersion(code);
    const size_t count = tokenCount(length);
    for (size_t i = 0; i < count; ++i) {
        const Token t = Token::read(code + kHeaderSize + i * kTokenSize);
        const OpcodeInfo& op = kOpcodeTable[t.opcode];
        if (!isBlockOpcode(t.opcode))
            recordSource(info, t.src1, 1);
        if (op.source2 != kNoOperand)
            recordSource(info, t.src2, t.opcode == kM44 ? 4 : (t.opcode == kM33 || t.opcode == kM43) ? 3 : 1);
        if ((op.flags & kNoDestination) == 0)
            recordDestination(info, t.dest);
        switch (t.opcode) {
            case kSin:
            case kCos:
                info.sineCosine = 1;
                break;
            case kTex:
            case kTed: {
                ++info.textureCount;
                const Sampler s = t.sampler();
                info.samplers[s.number()] = s;
                break;
            }
            case kKil:
                ++info.killCount;
                info.killCompare = 1;
                break;
            case kSge:
            case kSlt:
            case kSgn:
            case kSeq:
            case kSne:
                info.killCompare = 1;
                break;
            default:
                break;
        }
        ++info.tokenCount;
    }
    if (info.indirect)
        std::memset(info.constantMasks, 15, sizeof info.constantMasks);
    findConstantRanges(info);
    for (uint8_t mask : info.varyingMasks)
        info.varyingCount += mask != 0 ? 1 : 0;
}
