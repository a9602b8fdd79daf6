#include "render/3d/kgal/KgalRewrite.h"

#include <cstring>

#include "render/3d/kgal/KgalFormat.h"
#include "render/3d/kgal/KgalValidation.h"

using namespace kgal;
using namespace kgalrule;

namespace {

constexpr uint8_t kCanonical[8] = {0x00, 0x55, 0xAA, 0xFF, 0xE4, 0xC9, 0xD2, 0x1B};
constexpr uint8_t kIdentity = 0xE4;
constexpr uint8_t kXyzz = 0xA4;

uint8_t selectOf(uint8_t swizzle, int component) {
    return (swizzle >> (2 * component)) & 3;
}

// The swizzle with its w select replaced by its z select.
uint8_t wFromZ(uint8_t swizzle) {
    return uint8_t((swizzle & 0x3F) | (selectOf(swizzle, 2) << 6));
}

bool sameRegister(const Destination& d, const Source& s) {
    return d.type == s.type && d.number == s.number;
}

class Pass {
public:
    Pass(uint32_t mask, uint32_t options, int depth) : m_mask(mask), m_options(options), m_depth(depth) {}

    void run(const uint8_t* code, size_t length) {
        m_out.assign(code, code + kHeaderSize);
        const size_t count = tokenCount(length);
        for (size_t i = 0; i < count; ++i) {
            Token t = Token::read(code + kHeaderSize + i * kTokenSize);
            forgetAddressIfWritten(t.dest);
            rewrite(t);
            // A token that writes the loaded index register makes the next
            // read load it again.
            forgetAddressIfWritten(t.dest);
        }
    }
    std::vector<uint8_t>& output() { return m_out; }

private:
    bool on(uint32_t bit) const { return (m_mask & bit) != 0; }

    Destination scratch(uint8_t mask = 15, int next = 0) const {
        return {uint16_t(m_depth + next), mask, kInternalTemporary};
    }
    Source scratchSource(uint8_t swizzle = kIdentity, int next = 0) const {
        Source s;
        s.number = uint16_t(m_depth + next);
        s.swizzle = swizzle;
        s.type = kInternalTemporary;
        return s;
    }
    static Source constantK(uint8_t swizzle) {
        Source s;
        s.swizzle = swizzle;
        s.type = kInternalConstant;
        return s;
    }

    void emit(uint32_t opcode, const Destination& d, const Source& a, const Source& b) {
        uint8_t token[kTokenSize];
        writeU32(token, opcode);
        d.write(token + 4);
        a.write(token + 8);
        b.write(token + 16);
        m_out.insert(m_out.end(), token, token + kTokenSize);
    }
    void emit(const Token& t) { emit(t.opcode, t.dest, t.src1, t.src2); }
    void mov(const Destination& d, const Source& a) { emit(kMov, d, a, Source{}); }

    void forgetAddressIfWritten(const Destination& d) {
        if (m_cacheValid && d.type == m_cacheType && d.number == m_cacheNumber &&
            (d.mask & (1u << m_cacheSelect)))
            m_cacheValid = false;
    }

    bool loadAddress(Token t) {
        Source* indirect = nullptr;
        if (t.src1.isIndirect())
            indirect = &t.src1;
        else if (t.opcode != kTex && t.opcode != kTed && t.src2.isIndirect())
            indirect = &t.src2;
        if (indirect == nullptr || indirect->indexType == kAddressRegister)
            return false;
        if (!m_cacheValid || m_cacheType != indirect->indexType || m_cacheNumber != indirect->number ||
            m_cacheSelect != indirect->indexSelect) {
            Source index;
            index.number = indirect->number;
            index.type = indirect->indexType;
            index.swizzle = replicateSelect(indirect->indexSelect);
            mov({0, 1, kAddressRegister}, index);
            m_cacheValid = true;
            m_cacheType = indirect->indexType;
            m_cacheNumber = indirect->number;
            m_cacheSelect = indirect->indexSelect;
        }
        indirect->number = 0;
        indirect->indexType = kAddressRegister;
        indirect->indexSelect = 0;
        emit(t);
        return true;
    }

    bool canonicalSwizzles(Token t) {
        const OpcodeInfo& op = kOpcodeTable[t.opcode];
        // A sampler operand has no swizzle (its fourth byte is reserved).
        const bool swizzled2 = op.source2 != kNoOperand && t.src2.type != kSampler;
        if (isCanonicalSwizzle(t.src1.swizzle) && (!swizzled2 || isCanonicalSwizzle(t.src2.swizzle)))
            return false;
        uint8_t mask = 15;
        bool both = true;
        if ((op.flags & kDotFamily) == 0)
            mask = t.dest.mask;
        else if (t.opcode == kCrs || t.opcode == kDp3 || t.opcode == kM33)
            mask = 7;
        else if (t.opcode == kTex && t.sampler().dimension() == 0) {
            mask = 3;
            both = false;
        }
        const Source original1 = t.src1, original2 = t.src2;
        t.src1.swizzle = canonicalizeSwizzle(mask, t.src1.swizzle);
        if (both && swizzled2)
            t.src2.swizzle = canonicalizeSwizzle(mask, t.src2.swizzle);
        if (isCanonicalSwizzle(t.src1.swizzle) && (!swizzled2 || isCanonicalSwizzle(t.src2.swizzle))) {
            emit(t);
            return true;
        }
        const bool first = !isCanonicalSwizzle(t.src1.swizzle);
        const Source& from = first ? original1 : original2;
        for (int c = 0; c < 4; ++c) {
            if ((mask & (1u << c)) == 0)
                continue;
            Source s = from;
            s.swizzle = replicateSelect(selectOf(from.swizzle, c));
            mov(scratch(uint8_t(1u << c)), s);
        }
        t.src1 = first ? scratchSource() : original1;
        t.src2 = first ? original2 : scratchSource();
        emit(t);
        return true;
    }

    // mov s ← src1, then the token reading s.
    void throughScratchFirst(Token t, uint8_t swizzle = kIdentity) {
        mov(scratch(), t.src1);
        t.src1 = scratchSource(swizzle);
        emit(t);
    }
    // The token into s (with its own mask unless `fullScratch`), then
    // mov dest ← s.
    void intoScratch(Token t, bool fullScratch = false) {
        const Destination d = t.dest;
        t.dest = scratch(fullScratch ? 15 : d.mask);
        emit(t);
        mov(d, scratchSource());
    }

    bool scalarFunctions(const Token& t) {
        switch (t.opcode) {
            case kRcp:
            case kSqt:
            case kRsq:
            case kPow:
            case kLog:
            case kExp:
                break;
            default:
                return false;
        }
        const bool hasSecond = kOpcodeTable[t.opcode].source2 != kNoOperand;
        if (isReplicated(t.src1.swizzle) && (!hasSecond || isReplicated(t.src2.swizzle)))
            return false;
        for (int c = 0; c < 4; ++c) {
            if ((t.dest.mask & (1u << c)) == 0)
                continue;
            Token part = t;
            part.dest.mask = uint8_t(1u << c);
            part.src1.swizzle = replicateSelect(selectOf(t.src1.swizzle, c));
            if (hasSecond)
                part.src2.swizzle = replicateSelect(selectOf(t.src2.swizzle, c));
            emit(part);
        }
        return true;
    }

    bool normalize(const Token& t) {
        if (on(kNormalizeByDot)) {
            Source v = t.src1;
            v.swizzle = wFromZ(v.swizzle);
            emit(kDp3, scratch(1), v, v);
            emit(kRsq, scratch(1), scratchSource(0x00), Source{});
            emit(kMul, t.dest, scratchSource(0x00), t.src1);
            return true;
        }
        if (on(kNormalizeAliased) && (sameRegister(t.dest, t.src1) ||
                                      (t.dest.type != kTemporary && t.dest.type != kInternalTemporary))) {
            emit(kNrm, scratch(7), t.src1, Source{});
            mov(t.dest, scratchSource(kXyzz));
            return true;
        }
        if (on(kNormalizeSmallMask) && t.dest.mask <= 6) {
            Source v = t.src1;
            v.swizzle = kXyzz;
            emit(kNrm, scratch(7), v, Source{});
            mov(t.dest, scratchSource(t.src1.swizzle));
            return true;
        }
        return false;
    }

    bool cross(const Token& t) {
        if (on(kCrossSwizzles)) {
            if (t.src1.swizzle != kIdentity) {
                mov(scratch(), t.src1);
                emit(kCrs, t.dest, scratchSource(), t.src2);
                return true;
            }
            if (t.src2.swizzle != kIdentity) {
                mov(scratch(), t.src2);
                emit(kCrs, t.dest, t.src1, scratchSource());
                return true;
            }
        }
        if (on(kCrossAliased) && (sameRegister(t.dest, t.src1) || sameRegister(t.dest, t.src2))) {
            intoScratch(t);
            return true;
        }
        return false;
    }

    bool matrix(const Token& t) {
        const uint32_t rows = t.opcode == kM44 ? 4 : 3;
        const uint8_t fullMask = t.opcode == kM44 ? 15 : 7;
        if (on(kExpandMatrices) || (on(kExpandMaskedMatrices) && t.dest.mask != fullMask)) {
            const uint32_t dot = t.opcode == kM33 ? kDp3 : kDp4;
            for (uint32_t i = 0; i < rows; ++i) {
                Source a = t.src1, b = t.src2;
                if (b.isIndirect())
                    b.offset = uint8_t(b.offset + i);
                else
                    b.number = uint16_t(b.number + i);
                if (t.opcode == kM33) {
                    a.swizzle = wFromZ(a.swizzle);
                    b.swizzle = wFromZ(b.swizzle);
                }
                emit(dot, scratch(uint8_t(1u << i)), a, b);
            }
            mov(t.dest, scratchSource(t.opcode == kM44 ? kIdentity : kXyzz));
            return true;
        }
        if (on(kMatrixAliased) &&
            (sameRegister(t.dest, t.src1) || (t.dest.type == t.src2.type && t.dest.number >= t.src2.number &&
                                              t.dest.number < t.src2.number + rows))) {
            intoScratch(t);
            return true;
        }
        return false;
    }

    bool texture(Token t) {
        Sampler sampler = t.sampler();
        const uint8_t readMode = sampler.readMode();
        const bool separate = (sampler.specialFlags() & kSpecialSeparateAlpha) != 0;
        auto withSeparateFlag = [&](Source s) {
            s.indexSelect |= kSpecialSeparateAlpha;  // the low nibble of byte 6: the special flags
            return s;
        };
        if ((m_options & 1) && (readMode == 4 || readMode == 5) && !separate) {
            // The other texture rules see the flagged token in the next pass.
            const Destination d = t.dest;
            t.src2 = withSeparateFlag(t.src2);
            emit(t);
            const uint8_t zeroed = d.mask & (readMode == 5 ? 4 : 6);
            if (zeroed)
                mov({d.number, zeroed, d.type}, constantK(0x00));
            return true;
        }
        if (on(kSeparateAlpha) && readMode == 2 && !separate) {
            const Source flagged = withSeparateFlag(t.src2);
            emit(t.opcode, scratch(), t.src1, flagged);
            mov(scratch(8), scratchSource(0x55));
            emit(t.opcode, scratch(7), t.src1, flagged);
            // Only the components the program asked for are written.
            mov(t.dest, scratchSource());
            return true;
        }
        if (on(kOpaqueCompressed) && readMode == 1 && !separate) {
            emit(t.opcode, scratch(), t.src1, withSeparateFlag(t.src2));
            mov(scratch(8), constantK(0x55));
            mov(t.dest, scratchSource());
            return true;
        }
        if (on(kFullTextureWrite) && t.dest.mask != 15) {
            intoScratch(t, true);
            return true;
        }
        if ((on(kTextureCoordinates) && t.src1.swizzle != kIdentity) ||
            (on(kConstantCoordinates) && t.src1.type == kConstant)) {
            throughScratchFirst(t);
            return true;
        }
        return false;
    }

    void rewrite(const Token& t) {
        const OpcodeInfo& op = kOpcodeTable[t.opcode];
        const bool twoSources = op.source2 != kNoOperand && !isBlockOpcode(t.opcode);
        if (on(kLoadAddress) && loadAddress(t))
            return;
        if (on(kCanonicalSwizzles) && canonicalSwizzles(t))
            return;
        if ((on(kIndirectFirst) && twoSources && t.src1.isIndirect()) ||
            (on(kTwoAttributes) && twoSources && t.src1.type == kAttribute && t.src2.type == kAttribute)) {
            throughScratchFirst(t);
            return;
        }
        if (on(kEqualityCompares) && (t.opcode == kSeq || t.opcode == kSne)) {
            const uint32_t compare = t.opcode == kSeq ? kSge : kSlt;
            emit(compare, scratch(), t.src1, t.src2);
            emit(compare, scratch(15, 1), t.src2, t.src1);
            emit(t.opcode == kSeq ? kMin : kMax, t.dest, scratchSource(), scratchSource(kIdentity, 1));
            return;
        }
        if (on(kTwoVaryings) && twoSources && t.src1.type == kVarying && t.src2.type == kVarying) {
            throughScratchFirst(t, (op.source1 & kScalar) ? 0x00 : kIdentity);
            return;
        }
        if (on(kOutputThroughScratch) && t.dest.type == kOutput &&
            !(t.opcode == kMov && t.src1.swizzle == kIdentity)) {
            const Destination d = t.dest;
            Token inner = t;
            inner.dest = scratch();
            emit(inner);
            mov(d, scratchSource());
            return;
        }
        if (on(kScalarFunctions) && scalarFunctions(t))
            return;
        switch (t.opcode) {
            case kDiv:
                if (on(kDivide)) {
                    emit(kRcp, scratch(), t.src2, Source{});
                    emit(kMul, t.dest, t.src1, scratchSource());
                    return;
                }
                break;
            case kSqt:
                if (on(kSquareRoot)) {
                    emit(kRcp, scratch(t.dest.mask), t.src1, Source{});
                    emit(kRsq, t.dest, scratchSource(), Source{});
                    return;
                }
                break;
            case kPow:
                if (on(kPowAliased) && sameRegister(t.dest, t.src2)) {
                    intoScratch(t);
                    return;
                }
                break;
            case kNrm:
                if (normalize(t))
                    return;
                break;
            case kCrs:
                if (cross(t))
                    return;
                break;
            case kSat:
                if (on(kSaturate)) {
                    mov(scratch(), constantK(0x55));
                    emit(kMin, scratch(), t.src1, scratchSource());
                    emit(kMax, t.dest, scratchSource(), constantK(0x00));
                    return;
                }
                break;
            case kM33:
            case kM44:
            case kM43:
                if (matrix(t))
                    return;
                break;
            case kTex:
            case kTed:
                if (texture(t))
                    return;
                break;
            case kKil:
                if (on(kKillFromScratch) && t.src1.type != kInternalTemporary) {
                    mov(scratch(), t.src1);
                    emit(kKil, Destination{}, scratchSource(0x00), Source{});
                    return;
                }
                break;
            default:
                break;
        }
        emit(t);
    }

    uint32_t m_mask;
    uint32_t m_options;
    int m_depth;
    std::vector<uint8_t> m_out;
    bool m_cacheValid = false;
    uint8_t m_cacheType = 0;
    uint16_t m_cacheNumber = 0;
    uint8_t m_cacheSelect = 0;
};

}  // namespace

bool isCanonicalSwizzle(uint8_t swizzle) {
    for (uint8_t c : kCanonical)
        if (c == swizzle)
            return true;
    return false;
}

uint8_t canonicalizeSwizzle(uint8_t mask, uint8_t swizzle) {
    for (uint8_t canonical : kCanonical) {
        uint8_t built = 0;
        for (int c = 0; c < 4; ++c) {
            const uint8_t select = (mask & (1u << c)) ? selectOf(swizzle, c) : selectOf(canonical, c);
            built |= uint8_t(select << (2 * c));
        }
        if (isCanonicalSwizzle(built))
            return built;
    }
    return swizzle;
}

int rewriteKgalProgram(const uint8_t* code, size_t length, uint32_t ruleMask, uint32_t targetOptions,
                       std::vector<uint8_t>& out, int depth) {
    out.clear();
    if (depth > 7 || code == nullptr || length < kHeaderSize)
        return 0;
    Pass pass(ruleMask, targetOptions, depth);
    pass.run(code, length);
    std::vector<uint8_t>& produced = pass.output();
    const size_t wholeLength = kHeaderSize + tokenCount(length) * kTokenSize;
    if (produced.size() == wholeLength && std::memcmp(produced.data(), code, wholeLength) == 0)
        return 1;
    KgalErrorReporter silent;
    initKgalErrorReporter(silent, nullptr, false);
    if (!validateKgalProgram(produced.data(), produced.size(), true, kKgalInternalCap, silent,
                             code[6] == kFragment ? "fragment" : "vertex"))
        return 0;
    std::vector<uint8_t> further;
    if (!rewriteKgalProgram(produced.data(), produced.size(), ruleMask, targetOptions, further, depth + 1))
        return 0;
    out = further.empty() ? std::move(produced) : std::move(further);
    return 1;
}
