// The KGAL byte code as it is stored: the 7-byte header, 24-byte tokens,
// their destination, source and sampler operands (little-endian), the
// register types, the opcode table and the limits per program version.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kgal {

constexpr size_t kHeaderSize = 7;
constexpr size_t kTokenSize = 24;
constexpr uint8_t kMagic = 0xA0;
constexpr uint8_t kTypeMarker = 0xA1;
constexpr uint8_t kVertex = 0;
constexpr uint8_t kFragment = 1;

enum RegisterType : uint8_t {
    kAttribute = 0,
    kConstant = 1,
    kTemporary = 2,
    kOutput = 3,
    kVarying = 4,
    kSampler = 5,
    kInternalConstant = 17,
    kInternalTemporary = 18,
    kInlineTemporary = 19,
    kAddressRegister = 22,
};

// Records past the Part-sized tables: a rewriting pass of depth d names
// internal temporaries d and d + 1 (depths 0..7).
constexpr int kInternalTemporaryCount = 9;
constexpr int kInternalConstantCount = 4;

enum Opcode : uint32_t {
    kMov = 0,
    kAdd,
    kSub,
    kMul,
    kDiv,
    kRcp,
    kMin,
    kMax,
    kFrc,
    kSqt,
    kRsq,
    kPow,
    kLog,
    kExp,
    kNrm,
    kSin,
    kCos,
    kCrs,
    kDp3,
    kDp4,
    kAbs,
    kNeg,
    kSat,
    kM33,
    kM44,
    kM43,
    kDdx,
    kDdy,
    kIfe,
    kIne,
    kIfg,
    kIfl,
    kEls,
    kEif,
    kTed = 38,
    kKil = 39,
    kTex = 40,
    kSge = 41,
    kSlt = 42,
    kSgn = 43,
    kSeq = 44,
    kSne = 45,
};
constexpr uint32_t kMaxOpcode = 45;

// Opcode flags.
constexpr uint16_t kNoDestination = 0x01;
constexpr uint16_t kFragmentOnly = 0x08;
constexpr uint16_t kSource2Unswizzled = 0x10;
constexpr uint16_t kMasksW = 0x20;
constexpr uint16_t kDotFamily = 0x80;
constexpr uint16_t kCompare = 0x400;
constexpr uint16_t kNotImplemented = 0xFFFF;

// Source kinds.
constexpr uint8_t kNoOperand = 0;
constexpr uint8_t kScalar = 0x01;
constexpr uint8_t kVector = 0x02;
constexpr uint8_t kSamplerKind = 0x08;
constexpr uint8_t kMatrix3 = 0x10;
constexpr uint8_t kMatrix4 = 0x20;
constexpr uint8_t kTexCoord = 0x40;

struct OpcodeInfo {
    char name[5];
    uint16_t opcode;
    uint16_t flags;
    uint8_t source1;
    uint8_t source2;
};
extern const OpcodeInfo kOpcodeTable[46];

// Opcodes 32..37 (els, eif and the four unnamed ones) take no operands.
inline bool isBlockOpcode(uint32_t op) {
    return op >= 32 && op <= 37;
}

struct Limits {
    uint16_t attributes;
    uint16_t vertexConstants;
    uint16_t fragmentConstants;
    uint16_t temporaries;
    uint16_t varyings;
    uint16_t samplers;
    uint16_t fragmentOutputs;
    uint16_t flag;
    uint32_t maxTokens;
    uint32_t reserved;
};
extern const Limits kLimits[2];

inline uint32_t readU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void writeU32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

struct Destination {
    uint16_t number = 0;
    uint8_t mask = 0;
    uint8_t type = 0;

    static Destination read(const uint8_t* p) { return {uint16_t(p[0] | p[1] << 8), p[2], p[3]}; }
    void write(uint8_t* p) const {
        p[0] = uint8_t(number);
        p[1] = uint8_t(number >> 8);
        p[2] = mask;
        p[3] = type;
    }
    bool isZero() const { return number == 0 && mask == 0 && type == 0; }
};

struct Source {
    uint16_t number = 0;
    uint8_t offset = 0;
    uint8_t swizzle = 0;
    uint8_t type = 0;
    uint8_t indexType = 0;
    uint8_t indexSelect = 0;
    uint8_t indirect = 0;

    static Source read(const uint8_t* p) {
        return {uint16_t(p[0] | p[1] << 8), p[2], p[3], p[4], p[5], p[6], p[7]};
    }
    void write(uint8_t* p) const {
        p[0] = uint8_t(number);
        p[1] = uint8_t(number >> 8);
        p[2] = offset;
        p[3] = swizzle;
        p[4] = type;
        p[5] = indexType;
        p[6] = indexSelect;
        p[7] = indirect;
    }
    bool isIndirect() const { return (indirect & 0x80) != 0; }
};

// A sampler operand: the low word (number, lod bias) and the high word
// (type, read mode, dimension, special flags, wrap, mipmap, filter).
struct Sampler {
    uint32_t low = 0;
    uint32_t high = 0;

    static Sampler read(const uint8_t* p) { return {readU32(p), readU32(p + 4)}; }
    void write(uint8_t* p) const {
        writeU32(p, low);
        writeU32(p + 4, high);
    }
    uint16_t number() const { return uint16_t(low); }
    int8_t lodBias() const { return int8_t(low >> 16); }
    uint8_t type() const { return uint8_t(high); }
    uint8_t readMode() const { return (high >> 8) & 0xF; }
    uint8_t dimension() const { return (high >> 12) & 0xF; }
    uint8_t specialFlags() const { return (high >> 16) & 0xF; }
    uint8_t wrap() const { return (high >> 20) & 0xF; }
    uint8_t mipmap() const { return (high >> 24) & 0xF; }
    uint8_t filter() const { return (high >> 28) & 0xF; }
};
constexpr uint32_t kSpecialFlagsBits = 0xF0000;
constexpr uint8_t kSpecialSamplerState = 4;
constexpr uint8_t kSpecialSeparateAlpha = 8;

struct Token {
    uint32_t opcode = 0;
    Destination dest;
    Source src1;
    Source src2;
    const uint8_t* raw = nullptr;

    static Token read(const uint8_t* p) {
        Token t;
        t.opcode = readU32(p);
        t.dest = Destination::read(p + 4);
        t.src1 = Source::read(p + 8);
        t.src2 = Source::read(p + 16);
        t.raw = p;
        return t;
    }
    Sampler sampler() const { return Sampler::read(raw + 16); }
};

inline size_t tokenCount(size_t length) {
    return length < kHeaderSize ? 0 : (length - kHeaderSize) / kTokenSize;
}
inline uint32_t programVersion(const uint8_t* code) {
    return readU32(code + 1);
}

// The components a swizzle's four selects name, as a mask.
inline uint8_t swizzleMask(uint8_t swizzle) {
    return uint8_t(1u << (swizzle & 3) | 1u << ((swizzle >> 2) & 3) | 1u << ((swizzle >> 4) & 3) |
                   1u << (swizzle >> 6));
}
inline bool isReplicated(uint8_t swizzle) {
    return swizzle == 0x00 || swizzle == 0x55 || swizzle == 0xAA || swizzle == 0xFF;
}

}  // namespace kgal
