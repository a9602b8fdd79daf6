#include "render/software/SpanPainters.h"

#include <algorithm>
#include <cstring>

#include "render/software/BitmapPainters.h"
#include "render/software/BlendLayerStack.h"
#include "render/software/BlendModes.h"
#include "render/software/ColorTransformTable.h"
#include "render/software/GradientRamp.h"
#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"
#include "render/software/SpanTables.h"
#include "render/software/kernels/GradientSpans.h"
#include "render/software/kernels/PackedBlend.h"

namespace {

void clearDestination(const RowTarget& row, int32_t x0, int32_t x1) {
    if (x1 <= x0) {
        return;
    }
    int32_t bytesPerPixel = row.format == 0 ? 2 : 4;
    std::memset(row.rowBits + int64_t(x0 + row.xOffset) * bytesPerPixel, 0, size_t(x1 - x0) * bytesPerPixel);
}

// The layer stack's transforms the composite step applies: those the
// cursor selects, each in turn.
void applyLayerTransforms(RColor* fill, SpanPixel* source, int32_t count) {
    BlendLayerStack* stack = fill->layerStack();
    if (stack && stack->cursorMeetsTransforms()) {
        int iterator = 0;
        while (const ColorTransformTable* table = stack->nextTransform(*fill->rasterizer, &iterator)) {
            table->apply(source, count);
        }
    }
}

bool solidPackedSpan(RColor* fill, PackedPixels& out) {
    SpanPixel colour = fill->colour;
    if (fill->blendMode > kFillTransparent) {
        applyLayerTransforms(fill, &colour, 1);
    }
    // Lanes above a byte blend otherwise than their low bytes.
    for (uint16_t lane : colour.lane) {
        if (lane > 255) {
            return false;
        }
    }
    out = {nullptr, colour.toArgb()};
    return true;
}

using GradientSpan = void (*)(RColor*, int32_t, int32_t, SpanPixel*);

GradientSpan gradientSpanOf(const RColor* fill) {
    uint32_t kind = fill->gradient()->kind;
    if (fill->rasterizer->aa() < 8) {
        if (kind == kGradientRadial) {
            return gradientSpanRadial;
        }
        return kind == kGradientFocal ? gradientSpanFocal : gradientSpanLinear;
    }
    return kind == kGradientLinear ? gradientSpanLinearFloat : gradientSpanRadialFloat;
}

}  // namespace

void noPaintRun(RColor*, int32_t, int32_t, bool) {}

void noCompositeSpan(RColor*, int32_t, int32_t, SpanPixel*) {}

void defaultPixel(RColor* fill, int32_t x) {
    if (fill->fillType() == FillType::Eraser && fill->rasterizer) {
        clearDestination(fill->rasterizer->row(), x, x + 1);
    }
}

void compositeOrBlend(RColor* fill, SpanPixel* source, SpanPixel* buffer, int32_t count, bool constant) {
    if (fill->blendMode <= kFillTransparent) {
        if (constant) {
            compositeSolidOver(source[0], buffer, count);
        } else {
            compositeSpanOver(source, buffer, count);
        }
        return;
    }
    applyLayerTransforms(fill, source, constant ? 1 : count);
    blendSpan(source, buffer, count, fill->blendMode, constant, fill->blendObject);
}

bool hasLayerTransforms(RColor* fill) {
    BlendLayerStack* stack = fill->layerStack();
    int iterator = 0;
    return fill->blendMode > kFillTransparent && stack && stack->cursorMeetsTransforms() &&
           stack->nextTransform(*fill->rasterizer, &iterator);
}

int32_t packedSpan(RColor* fill, int32_t x0, int32_t x1, uint32_t* scratch, PackedPixels& out,
                   bool& keepsEnds, PackedRows& rows) {
    keepsEnds = false;
    switch (fill->fillType()) {
        case FillType::Solid:
            rows.stride = 0;  // one colour on every row
            return fill->compositeSpan == solidSpan && solidPackedSpan(fill, out) ? x1 - x0 : 0;
        case FillType::Bitmap:
            return bitmapPackedSpan(fill, x0, x1, scratch, out, keepsEnds, rows);
        default:
            return 0;
    }
}

void solidSpan(RColor* fill, int32_t x0, int32_t x1, SpanPixel* buffer) {
    SpanPixel colour = fill->colour;
    compositeOrBlend(fill, &colour, buffer, x1 - x0, true);
}

void eraserRun(RColor* fill, int32_t x0, int32_t x1, bool) {
    clearDestination(fill->rasterizer->row(), x0, x1);
}

void clearSpan(RColor*, int32_t x0, int32_t x1, SpanPixel* buffer) {
    if (x1 > x0) {
        std::fill(buffer, buffer + (x1 - x0), SpanPixel{{0, 0, 0, 0}});
    }
}

void clearPixel(RColor* fill, int32_t) {
    fill->colour = {{0, 0, 0, 0}};
}

void gradientWriteSpan(RColor* fill, int32_t x0, int32_t x1, SpanPixel* buffer) {
    gradientSpanOf(fill)(fill, x0, x1, buffer);
}

void gradientCompositeSpan(RColor* fill, int32_t x0, int32_t x1, SpanPixel* buffer) {
    alignas(16) SpanPixel span[kMaxSpan];
    gradientWriteSpan(fill, x0, x1, span);
    compositeOrBlend(fill, span, buffer, x1 - x0);
}

void gradientRun(RColor* fill, int32_t x0, int32_t x1, bool forceOpaque) {
    alignas(16) SpanPixel span[kMaxSpan];
    GradientSpan write = gradientSpanOf(fill);
    const Rasterizer& rasterizer = *fill->rasterizer;
    for (int32_t x = x0; x < x1; x += kMaxSpan) {
        int32_t end = std::min(x1, x + kMaxSpan);
        write(fill, x, end, span);
        rasterizer.writeRun()(rasterizer.row(), x, end, span, forceOpaque);
    }
}

void gradientPixelFixed(RColor* fill, int32_t x) {
    if (!fill->gradient()->ramp) {
        return;
    }
    fill->colour = gradientPixelColourFixed(fill, x, fill->rasterizer->row().y);
}

void gradientPixelFloat(RColor* fill, int32_t x) {
    if (!fill->gradient()->floatRamp) {
        return;
    }
    fill->colour = gradientPixelColourFloat(fill, x, fill->rasterizer->row().y);
}
