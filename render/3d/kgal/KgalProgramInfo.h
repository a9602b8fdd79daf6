// KgalProgramInfo: what one validated KGAL program reads and writes, how
// its constants cluster into ranges, which samplers it declares, and a few
// counts and flags. The program resource keeps one per stage; setProgram,
// draw validation, the linkage check and the GLSL generator read it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/3d/kgal/KgalFormat.h"

struct KgalConstantRange {
    uint16_t first = 0;
    uint16_t count = 0;
};

struct KgalProgramInfo {
    uint8_t shaderType = 0;
    uint32_t version = 0;
    uint32_t reserved0 = 0;
    uint32_t tokenCount = 0;
    uint32_t varyingCount = 0;
    uint8_t reserved1[16] = {};
    kgal::Sampler samplers[8];
    uint8_t attributeMasks[8] = {};
    uint8_t varyingMasks[8] = {};
    uint8_t constantMasks[128] = {};
    uint8_t outputMask = 0;
    uint8_t temporaryMasks[9] = {};
    uint8_t internalConstantMasks[kgal::kInternalConstantCount] = {};
    uint8_t internalTemporaryMasks[kgal::kInternalTemporaryCount] = {};
    uint8_t addressMask = 0;
    uint8_t indirect = 0;
    uint8_t sineCosine = 0;
    uint8_t killCompare = 0;
    uint32_t textureCount = 0;
    uint32_t killCount = 0;
    uint32_t constantRangeCount = 0;
    KgalConstantRange constantRanges[8];

    bool declaresSampler(int n) const { return samplers[n].type() == kgal::kSampler; }
};

// Fills `info`; the code must have passed validation.
void analyzeKgalProgram(const uint8_t* code, size_t length, KgalProgramInfo& info);
