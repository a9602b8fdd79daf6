// The blend modes of display objects as the layer compositor applies them:
// source pixels blended into destination pixels, both premultiplied.
#pragma once

#include <cstdint>

#include "render/software/SpanPixel.h"

class ShaderThreadJob;
struct RowTarget;

enum BlendMode : uint8_t {
    kBlendNormal = 1,
    kBlendLayer = 2,
    kBlendMultiply = 3,
    kBlendScreen = 4,
    kBlendLighten = 5,
    kBlendDarken = 6,
    kBlendDifference = 7,
    kBlendAdd = 8,
    kBlendSubtract = 9,
    kBlendInvert = 10,
    kBlendAlpha = 11,
    kBlendErase = 12,
    kBlendOverlay = 13,
    kBlendHardlight = 14,
    kBlendShader = 15,
};

// Whether the mode composites as normal (0 and 1; the layer mode differs
// only in grouping).
inline bool isNormalBlend(uint8_t mode) {
    return mode <= kBlendNormal;
}

// Blends count source pixels (or, with `constant`, source[0] into every
// destination pixel) into the destination. Modes 0 to 2, and 15 without a
// shader job, composite over.
void blendSpan(const SpanPixel* source, SpanPixel* destination, int32_t count, uint8_t mode, bool constant,
               ShaderThreadJob* shader);
SpanPixel blendPixel(SpanPixel source, SpanPixel destination, uint8_t mode, ShaderThreadJob* shader);
// Blends count source pixels into pixels [x0, x0 + count) of the canvas
// row: the bytes of reading the row, blendSpan and writing it back, in one
// pass where the mode and format allow.
void blendSpanIntoRow(const SpanPixel* source, const RowTarget& row, int32_t x0, int32_t count, uint8_t mode,
                      ShaderThreadJob* shader);
