// Painting a run under a stack of fills, bottom-up, with the blend groups
// of layered fills composited in isolation; and the span write that honours
// a preserved destination.
//
// Where the top fill is composited last and alone, with add, screen or
// over, and can hand its pixels over packed (solids, bitmaps whose copier
// writes 32-bit pixels), and what lies below it is the row itself or one
// colour, the top is blended straight into a 32-bit row byte by byte: no
// SpanPixel buffer, no widening of the source or the row. These are the
// bytes the general path writes, which the rasterizer takes with its
// shortcuts off. So is a stack that is one layer group of such fills
// (PackedGroupPaint.h).
#include <algorithm>
#include <cstring>

#include "render/software/BitmapPainters.h"
#include "render/software/BlendLayerStack.h"
#include "render/software/BlendModes.h"
#include "render/software/Canvas.h"
#include "render/software/ColorTransformTable.h"
#include "render/software/PackedGlyphPaint.h"
#include "render/software/PackedGroupPaint.h"
#include "render/software/Rasterizer.h"
#include "render/software/ShaderJob.h"
#include "render/software/SpanPainters.h"
#include "render/software/StackRules.h"
#include "render/software/kernels/PackedBlend.h"

void Rasterizer::writeSpan(int32_t x0, int32_t x1, const SpanPixel* pixels) {
    if (!m_preserveDestination) {
        m_writeRun(m_row, x0, x1, pixels, false);
        return;
    }
    blendSpanIntoRow(pixels, m_row, x0, x1 - x0, kBlendNormal, nullptr);
}

namespace {

// How the top fill blends when the layer compositor composites it last and
// alone: the mode of its first blending level, or over for a plain
// transparent fill. False where the compositor would group it with the fill
// below, skip it, or blend otherwise than add, screen or over.
bool packedTopBlend(RColor* const* fills, int count, PackedBlend& op, uint8_t& mode, int& inner) {
    RColor* top = fills[0];
    const BlendLayerStack* stack = top->layerStack();
    if (!stack) {
        op = PackedBlend::Over;
        return top->blendMode == kFillTransparent;
    }
    const BlendLayerStack* below = count >= 2 ? fills[1]->layerStack() : nullptr;
    if (below && below->count > 0 && below->layerIds[0] == stack->layerIds[0]) {
        return false;
    }
    inner = firstBlendingLevel(*stack, 0);
    if (cutsIntoTheCanvas(*stack, inner)) {
        return false;
    }
    mode = inner < stack->count ? stack->blendModes[inner] : uint8_t(kBlendNormal);
    if (mode == kBlendShader && stack->shaders[inner]) {
        return false;
    }
    if (mode == kBlendAdd || mode == kBlendScreen) {
        op = mode == kBlendAdd ? PackedBlend::Add : PackedBlend::Screen;
        return true;
    }
    op = PackedBlend::Over;
    return mode <= kBlendLayer || mode == kBlendShader;
}

// How a stack's top blends packed (see above), worked out once for every
// row of a span: the operation, the group's mode and level as the layer
// compositor would set them, and what lies below the top.
struct PackedTop {
    PackedBlend op = PackedBlend::Over;
    uint8_t mode = kBlendNormal;
    int inner = 0;
    PackedBelow below;
};

bool planPackedTop(const Rasterizer& rasterizer, RColor* const* fills, int count, PackedTop& plan) {
    return rasterizer.shortcuts && rasterizer.row().format != kCanvasFormat555 &&
           packedTopBlend(fills, count, plan.op, plan.mode, plan.inner) &&
           planPackedBelow(rasterizer, fills, count, 1, plan.below);
}

// Paints [x0, x1) of the current row with the top blended packed into it,
// and of as many of the `rows` rows from it (`rowStep` words apart) as the
// top hands over whole at once; answers the first pixel of the current row
// not painted so (x0 where the stack takes the general path), and in
// `rowsPainted` the rows painted whole (1 where the current row was the
// only one painted).
int32_t paintPackedTop(const PackedTop& plan, RColor* const* fills, int32_t x0, int32_t x1, int32_t rows,
                       int64_t rowStep, int32_t& rowsPainted) {
    const RowTarget& target = fills[0]->rasterizer->row();
    uint32_t* row = reinterpret_cast<uint32_t*>(target.rowBits) + (x0 + target.xOffset);
    // The top's source as its composite step would take it, in the group's
    // mode as the layer compositor sets it.
    RColor* top = fills[0];
    BlendLayerStack* stack = top->layerStack();
    uint8_t savedMode = top->blendMode;
    uint8_t savedCursor = stack ? stack->cursor : 0;
    if (stack) {
        top->blendMode = plan.mode;
        stack->cursor = uint8_t(plan.inner | BlendLayerStack::kCursorFromHereUp);
    }
    alignas(32) uint32_t scratch[kMaxSpan];
    PackedPixels source;
    bool keepsEnds = false;
    rowsPainted = 1;
    int32_t x = x0;
    while (x < x1) {
        PackedRows sourceRows{x == x0 ? rows : 1, 0};
        int32_t handed = packedSpan(top, x, x1, scratch, source, keepsEnds, sourceRows);
        if (handed <= 0) {
            break;
        }
        PackedPixels below = plan.below.pixels;
        if (plan.below.overRow) {
            below.pixels = row + (x - x0);
        }
        PackedBlendLoop loop = packedBlendLoop(keepsEnds ? PackedBlend::OverKeepingEnds : plan.op,
                                               !source.pixels, !below.pixels);
        uint32_t* out = row + (x - x0);
        int32_t painted = handed == x1 - x ? sourceRows.count : 1;
        // Rows that lie end to end in the source, the row and below go
        // as one run: the loops blend pixel by pixel.
        bool endToEnd = painted > 1 && rowStep == handed && (!source.pixels || sourceRows.stride == handed) &&
                        int64_t(handed) * painted <= INT32_MAX;
        if (endToEnd) {
            loop(source, below, out, handed * painted);
        }
        for (int32_t k = endToEnd ? painted : 0; k < painted; k++) {
            loop(source, below, out, handed);
            if (source.pixels) {
                source.pixels += sourceRows.stride;
            }
            if (below.pixels) {
                below.pixels += rowStep;
            }
            out += rowStep;
        }
        rowsPainted = painted;
        x += handed;
    }
    // Written back only where it was changed: band workers copy the mode of
    // fills outside blend groups while this thread paints.
    if (stack) {
        top->blendMode = savedMode;
        stack->cursor = savedCursor;
    }
    return x;
}

}  // namespace

void Rasterizer::compositeStack(int32_t x0, int32_t x1, RColor* const* fills, int count, int32_t rows) {
    if (count <= 0) {
        return;
    }
    PackedBelow glyphsBelow;
    bool glyphs = planPackedGlyphs(*this, fills, count, glyphsBelow);
    PackedTop plan;
    bool packed = !glyphs && planPackedTop(*this, fills, count, plan);
    PackedGroupPlan group;
    bool grouped = !packed && planPackedGroup(*this, fills, count, group);
    int64_t rowStep = rowStepWords();
    int32_t firstRow = m_row.y;
    alignas(16) SpanPixel buffer[kMaxSpan];
    for (int32_t done = 0; done < rows;) {
        if (done > 0) {
            setRowDestination(firstRow + done);
        }
        int32_t painted = 1;
        if (glyphs) {
            paintPackedGlyphs(*this, glyphsBelow, fills[0], x0, x1, rows, rowStep);
            break;
        }
        int32_t x = packed    ? paintPackedTop(plan, fills, x0, x1, rows - done, rowStep, painted)
                    : grouped ? paintPackedGroup(group, fills, x0, x1, rows - done, rowStep, painted)
                              : x0;
        for (; x < x1; x += kMaxSpan) {
            int32_t end = std::min(x1, x + kMaxSpan);
            composeStack(x, end, fills, count, buffer);
            m_writeRun(m_row, x, end, buffer, false);
        }
        done += painted;
    }
    if (rows > 1) {
        setRowDestination(firstRow);
    }
}

void Rasterizer::paintOpaqueTop(RColor* top, int32_t x0, int32_t x1, int32_t rows) {
    int32_t firstRow = m_row.y;
    int64_t rowStep = rowStepWords();
    for (int32_t k = 0; k < rows;) {
        if (k > 0) {
            setRowDestination(firstRow + k);
        }
        int32_t painted =
            rows - k > 1 && top->fillType() == FillType::Bitmap ? bitmapRows(top, x0, x1, rows - k, rowStep) : 0;
        if (painted == 0) {
            top->paintRun(top, x0, x1, true);
            painted = 1;
        }
        k += painted;
    }
    if (rows > 1) {
        setRowDestination(firstRow);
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
        SpanPixel merged;
        remaining = mergeSolidBottom(fills, count, merged);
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
        ShaderJob* job = inner < stack.count && mode == kBlendShader ? stack.shaders[inner] : nullptr;
        ShaderThreadJob* shader = job ? &job->forThread(shaderSlot()) : nullptr;
        if (level < 0 && cutsIntoTheCanvas(stack, inner)) {
            remaining--;
            continue;
        }
        if (remaining >= 2 && inner < stack.count &&
            sharesGroup(fills[remaining - 2], inner, stack.layerIds[inner])) {
            // The group at the inner level composites on its own first.
            alignas(16) SpanPixel group[kMaxSpan];
            std::memset(group, 0, sizeof(SpanPixel) * size_t(n));  // the library's wide stores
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
