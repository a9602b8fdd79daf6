// Painting a run under a stack of fills, bottom-up, with the blend groups
// of layered fills composited in isolation; and the span write that honours
// a preserved destination.
#include <algorithm>

#include "render/software/BlendLayerStack.h"
#include "render/software/BlendModes.h"
#include "render/software/ColorTransformTable.h"
#include "render/software/Rasterizer.h"

void Rasterizer::writeSpan(int32_t x0, int32_t x1, const SpanPixel* pixels) {
    if (!m_preserveDestination) {
        m_writeRun(m_row, x0, x1, pixels, false);
        return;
    }
    blendSpanIntoRow(pixels, m_row, x0, x1 - x0, kBlendNormal, nullptr);
}

void Rasterizer::compositeStack(int32_t x0, int32_t x1, RColor* const* fills, int count) {
    if (count <= 0) {
        return;
    }
    alignas(16) SpanPixel buffer[kMaxSpan];
    for (int32_t x = x0; x < x1; x += kMaxSpan) {
        int32_t end = std::min(x1, x + kMaxSpan);
        composeStack(x, end, fills, count, buffer);
        m_writeRun(m_row, x, end, buffer, false);
    }
}

void Rasterizer::composeStack(int32_t x0, int32_t x1, RColor* const* fills, int count, SpanPixel* buffer) {
    int32_t n = x1 - x0;
    RColor* bottom = fills[count - 1];
    int remaining;  // fills still to composite over the buffer, from the bottom
    if (!bottom->isOpaque()) {
        if (bottom->fillType() == FillType::Eraser) {
            std::fill(buffer, buffer + n, SpanPixel{{0, 0, 0, 0}});
        } else {
            m_readRun(m_row, x0, x1, buffer);
        }
        remaining = count;
    } else if (bottom->fillType() != FillType::Solid) {
        bottom->compositeSpan(bottom, x0, x1, buffer);
        remaining = count - 1;
    } else {
        // An opaque solid bottom merges with the plain solids right above
        // it into one colour before any per-pixel work.
        SpanPixel merged = bottom->colour;
        remaining = count - 1;
        while (remaining > 0 && fills[remaining - 1]->fillType() == FillType::Solid &&
               !fills[remaining - 1]->layerStack()) {
            const SpanPixel& upper = fills[remaining - 1]->colour;
            uint32_t inverse = 256 - upper.lane[kLaneAlpha];
            for (int k = 0; k < 4; k++) {
                merged.lane[k] = uint16_t(upper.lane[k] + ((merged.lane[k] * inverse) >> 8));
            }
            remaining--;
        }
        std::fill(buffer, buffer + n, merged);
    }
    while (remaining > 0) {
        RColor* fill = fills[remaining - 1];
        if (fill->layerStack()) {
            remaining = compositeLayers(fills, remaining, x0, x1, buffer, -1);
        } else {
            fill->compositeSpan(fill, x0, x1, buffer);
            remaining--;
        }
    }
}

namespace {

// The first level from `from` up whose mode is not normal; the stack's
// count when there is none.
int firstBlendingLevel(const BlendLayerStack& stack, int from) {
    int level = std::max(from, 0);
    while (level < stack.count && isNormalBlend(stack.blendModes[level])) {
        level++;
    }
    return level;
}

// Alpha and erase groups cut into what lies below them inside an enclosing
// group; with nothing enclosing them they would cut into the canvas itself,
// so such a fill paints nothing.
bool cutsIntoTheCanvas(const BlendLayerStack& stack, int from) {
    for (int level = from; level < stack.count; level++) {
        if (stack.blendModes[level] == kBlendAlpha || stack.blendModes[level] == kBlendErase) {
            return true;
        }
    }
    return false;
}

bool sharesGroup(const RColor* fill, int level, uint16_t id) {
    const BlendLayerStack* stack = fill->layerStack();
    return stack && level < stack->count && stack->layerIds[level] == id;
}

}  // namespace

int Rasterizer::compositeLayers(RColor* const* fills, int remaining, int32_t x0, int32_t x1,
                                SpanPixel* buffer, int level) {
    int32_t n = x1 - x0;
    int outer = std::max(level, 0);
    const BlendLayerStack* first = fills[remaining - 1]->layerStack();
    if (!first || outer >= first->count) {
        return remaining;
    }
    uint16_t id = first->layerIds[outer];
    while (remaining > 0) {
        RColor* fill = fills[remaining - 1];
        if (!sharesGroup(fill, outer, id)) {
            break;  // the group at this level is finished
        }
        BlendLayerStack& stack = *fill->layerStack();
        int inner = firstBlendingLevel(stack, level + 1);
        uint8_t mode = inner < stack.count ? stack.blendModes[inner] : uint8_t(kBlendNormal);
        ShaderJob* shader = inner < stack.count && mode == kBlendShader ? stack.shaders[inner] : nullptr;
        if (level < 0 && cutsIntoTheCanvas(stack, inner)) {
            remaining--;
            continue;
        }
        if (remaining >= 2 && inner < stack.count &&
            sharesGroup(fills[remaining - 2], inner, stack.layerIds[inner])) {
            // The group at the inner level composites on its own first.
            alignas(16) SpanPixel group[kMaxSpan];
            std::fill(group, group + n, SpanPixel{{0, 0, 0, 0}});
            remaining = compositeLayers(fills, remaining, x0, x1, group, inner);
            stack.cursor = uint8_t(inner);
            if (const ColorTransformTable* table = stack.nextTransform(*this, nullptr)) {
                table->apply(group, n);
            }
            blendSpan(group, buffer, n, mode, false, shader);
            continue;
        }
        // A group of its own: the fill blends itself in, through every
        // transform from the inner level up.
        uint8_t savedMode = fill->blendMode;
        fill->blendMode = mode;
        fill->blendObject = shader;
        stack.cursor = uint8_t(inner | BlendLayerStack::kCursorFromHereUp);
        fill->compositeSpan(fill, x0, x1, buffer);
        fill->blendMode = savedMode;
        fill->blendObject = nullptr;
        remaining--;
    }
    return remaining;
}
