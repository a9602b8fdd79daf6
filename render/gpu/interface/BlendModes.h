// The display list's blend modes on OpenGL ES 2: which mode a draw takes
// from the stack of nested layers, which modes need a layer of their own,
// and the fixed-function blend factors of each mode.
#pragma once

#include <cstdint>

// Depth, then per level 1..depth its layer id and its blend mode (index 0
// unused).
struct BlendModeStack {
    static constexpr int kMaxDepth = 16;
    uint8_t depth = 0;
    uint16_t layerIds[kMaxDepth + 1] = {};
    uint8_t modes[kMaxDepth + 1] = {};
};

// The mode a draw takes: the default unless the innermost layers of the
// stack ask for more.
int32_t effectiveBlendMode(const BlendModeStack* stack, int32_t defaultMode);
// True for translucent drawing, and for the modes GL composites through a
// layer (3..10, 13, 14).
bool needsDepthLayer(const BlendModeStack* stack, int32_t defaultMode, bool translucent);

// Fixed-function blending of a mode: state id 0 for no blending.
struct BlendFactors {
    int32_t stateId;
    uint32_t colourEquation;
    uint32_t alphaEquation;
    uint32_t sourceColour;
    uint32_t destinationColour;
    uint32_t sourceAlpha;
    uint32_t destinationAlpha;
};
BlendFactors blendFactorsFor(int32_t mode);
// The modes whose result fixed-function blending gives only over opaque
// pixels or not at all (multiply, screen, lighten, darken, difference,
// overlay, hard light): without framebuffer fetch they blend in a program
// that reads a copy of the destination.
bool blendReadsDestination(int32_t mode);
