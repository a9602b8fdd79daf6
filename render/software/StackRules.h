// How the stack compositor reads a stack of fills (fills[0] the top), the
// rules its general path and its packed paths share: the opaque solid
// bottom merged with the plain solids above it, the levels of blend groups,
// and what lies below the fills a packed path blends into the row.
#pragma once

#include <algorithm>
#include <cstdint>

#include "render/software/BlendLayerStack.h"
#include "render/software/BlendModes.h"
#include "render/software/RColor.h"
#include "render/software/kernels/PackedBlend.h"

class Rasterizer;

// The opaque solid bottom merged with the plain solids right above it into
// one colour, as the stack compositor does before any per-pixel work;
// answers the fills left above the merged ones.
int mergeSolidBottom(RColor* const* fills, int count, SpanPixel& merged);

// The first level from `from` up whose mode is not normal; the stack's
// count when there is none.
inline int firstBlendingLevel(const BlendLayerStack& stack, int from) {
    int level = std::max(from, 0);
    while (level < stack.count && isNormalBlend(stack.blendModes[level])) {
        level++;
    }
    return level;
}

// Alpha and erase groups cut into what lies below them inside an enclosing
// group; with nothing enclosing them they would cut into the canvas itself,
// so such a fill paints nothing.
inline bool cutsIntoTheCanvas(const BlendLayerStack& stack, int from) {
    for (int level = from; level < stack.count; level++) {
        if (stack.blendModes[level] == kBlendAlpha || stack.blendModes[level] == kBlendErase) {
            return true;
        }
    }
    return false;
}

inline bool sharesGroup(const RColor* fill, int level, uint16_t id) {
    const BlendLayerStack* stack = fill->layerStack();
    return stack && level < stack->count && stack->layerIds[level] == id;
}

// What lies below the top `above` fills of a stack when a packed path blends
// them into a 32-bit row: the row itself (`overRow`, its pixels with
// `pixels.colour` ORed in, as a row that reads back opaque), the first
// paint's opaque white backdrop, or the one colour the fills under them
// merge into. False where the general path would see anything else.
struct PackedBelow {
    PackedPixels pixels;
    bool overRow = false;
};
bool planPackedBelow(const Rasterizer& rasterizer, RColor* const* fills, int count, int above,
                     PackedBelow& below);
