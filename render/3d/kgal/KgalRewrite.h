// KGAL rewriting: lowers a program to the subset a target can express by
// replacing selected instructions with equivalent sequences (matrix
// instructions become dot products, awkward swizzles and aliasing go
// through scratch registers, and so on). A rule mask and a target-option
// word choose the rules. Each pass uses its own scratch register (internal
// temporary d for depth d); its output is validated in internal mode and
// rewritten again until a pass changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kgalrule {
constexpr uint32_t kExpandMatrices = 0x1;
constexpr uint32_t kNormalizeByDot = 0x2;
constexpr uint32_t kDivide = 0x10;
constexpr uint32_t kSaturate = 0x20;
constexpr uint32_t kNormalizeAliased = 0x40;
constexpr uint32_t kLoadAddress = 0x100;
constexpr uint32_t kSquareRoot = 0x200;
constexpr uint32_t kFullTextureWrite = 0x1000;
constexpr uint32_t kKillFromScratch = 0x2000;
constexpr uint32_t kTwoAttributes = 0x4000;
constexpr uint32_t kScalarFunctions = 0x10000;
constexpr uint32_t kNormalizeSmallMask = 0x20000;
constexpr uint32_t kTwoVaryings = 0x40000;
constexpr uint32_t kTextureCoordinates = 0x80000;
constexpr uint32_t kCrossSwizzles = 0x100000;
constexpr uint32_t kIndirectFirst = 0x200000;
constexpr uint32_t kOutputThroughScratch = 0x400000;
constexpr uint32_t kPowAliased = 0x800000;
constexpr uint32_t kCrossAliased = 0x1000000;
constexpr uint32_t kMatrixAliased = 0x2000000;
constexpr uint32_t kExpandMaskedMatrices = 0x4000000;
constexpr uint32_t kCanonicalSwizzles = 0x8000000;
constexpr uint32_t kOpaqueCompressed = 0x10000000;
constexpr uint32_t kConstantCoordinates = 0x20000000;
constexpr uint32_t kSeparateAlpha = 0x40000000;
constexpr uint32_t kEqualityCompares = 0x80000000;

// What the GLSL generator asks for.
constexpr uint32_t kGlslVertex = 0x20001;
constexpr uint32_t kGlslFragment = 0x9;
}  // namespace kgalrule

// 1 on success: `out` is empty when nothing had to change, else the final
// program. 0 when a pass past depth 7 would be needed or a rewritten
// program fails internal validation. Callers pass depth 0.
int rewriteKgalProgram(const uint8_t* code, size_t length, uint32_t ruleMask, uint32_t targetOptions,
                       std::vector<uint8_t>& out, int depth = 0);
// The first canonical swizzle that keeps `swizzle`'s selects for the
// components in `mask`; `swizzle` itself when there is none.
uint8_t canonicalizeSwizzle(uint8_t mask, uint8_t swizzle);
inline uint8_t replicateSelect(uint8_t select) {
    return uint8_t(select * 0x55);
}
bool isCanonicalSwizzle(uint8_t swizzle);
