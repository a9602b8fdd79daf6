#include "render/gpu/interface/BlendModes.h"

#include <GLES2/gl2.h>

#include <algorithm>

int32_t effectiveBlendMode(const BlendModeStack* stack, int32_t defaultMode) {
    if (stack == nullptr || stack->depth == 0)
        return defaultMode;
    const int depth = std::min<int>(stack->depth, BlendModeStack::kMaxDepth);
    if (depth == 1)
        return stack->modes[1];
    // The levels of the innermost layer share its id; the mode comes from
    // the level past them (past one more when the layer has an id).
    const uint16_t last = stack->layerIds[depth];
    int differing = 0;
    for (int level = depth - 1; level >= 1; --level) {
        if (stack->layerIds[level] != last) {
            differing = level;
            break;
        }
    }
    const int first = differing + (last != 0 ? 2 : 1);
    if (first > depth || defaultMode > 1)
        return defaultMode;
    int32_t mode = defaultMode;
    for (int level = first; level <= depth; ++level) {
        mode = std::max<int32_t>(mode, stack->modes[level]);
        if (mode >= 2)
            break;
    }
    return mode;
}

bool needsDepthLayer(const BlendModeStack* stack, int32_t defaultMode, bool translucent) {
    if (translucent)
        return true;
    const int32_t mode = effectiveBlendMode(stack, defaultMode);
    return (mode >= 3 && mode <= 10) || mode == 13 || mode == 14;
}

bool blendReadsDestination(int32_t mode) {
    return (mode >= 3 && mode <= 7) || mode == 13 || mode == 14;
}

BlendFactors blendFactorsFor(int32_t mode) {
    switch (mode) {
        case 1:
        case 2:
        case 14:
            return {1, GL_FUNC_ADD, GL_FUNC_ADD, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
        case 3:
        case 6:
        case 13:
            return {2, GL_FUNC_ADD, GL_FUNC_ADD, GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
        case 4:
        case 5:
        case 8:
            return {3, GL_FUNC_ADD, GL_FUNC_ADD, GL_ONE, GL_ONE, GL_ONE, GL_ONE};
        case 9:
            return {4, GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_ADD, GL_ONE, GL_ONE, GL_ONE, GL_ONE};
        case 7:
            return {5, GL_FUNC_ADD, GL_FUNC_ADD, GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
        case 10:
            return {6, GL_FUNC_ADD, GL_FUNC_ADD, GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
        case 12:
            return {7, GL_FUNC_ADD, GL_FUNC_ADD, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA};
        case 11:
            return {8, GL_FUNC_ADD, GL_FUNC_ADD, GL_ZERO, GL_SRC_ALPHA, GL_ZERO, GL_SRC_ALPHA};
        default:
            return {0, 0, 0, 0, 0, 0, 0};
    }
}
