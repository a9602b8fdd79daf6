#include "render/software/PerspectivePainters.h"

#include <algorithm>

#include "render/bitmap/SBitmapCore.h"
#include "render/software/ColorTransformTable.h"
#include "render/software/RBitmapFill.h"
#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"
#include "render/software/SpanPainters.h"

void perspectiveWriteSpan(RColor* fill, int32_t x0, int32_t x1, SpanPixel* buffer) {
    const RBitmapFill& b = *fill->bitmapFill();
    const SBitmapCore& source = *b.sampler.source;
    PerspectiveSpanState state;
    perspectiveSetup(b.perspective, float(fill->rasterizer->row().y), float(x0), state);
    // Repeating fills, and clamped ones of one pixel, wrap their positions.
    const bool repeat = uint32_t(state.limitU) <= 32766 && uint32_t(state.limitV) <= 32766;
    const int32_t count = x1 - x0;
    if (source.format() == bm16Bit) {
        perspectiveSpan16(state, source.pixelBase(), source.rowBytes(), count, buffer, repeat);
    } else {
        perspectiveSpan32(state, source.pixelBase(), source.rowBytes(), count, buffer,
                          (b.sampler.sampleFlags & kSampleSmooth) != 0, repeat);
    }
    if (b.ctTable) {
        b.ctTable->apply(buffer, count);
    }
}

void perspectiveCompositeSpan(RColor* fill, int32_t x0, int32_t x1, SpanPixel* buffer) {
    alignas(16) SpanPixel span[kMaxSpan];
    perspectiveWriteSpan(fill, x0, x1, span);
    compositeOrBlend(fill, span, buffer, x1 - x0);
}

void perspectiveRun(RColor* fill, int32_t x0, int32_t x1, bool forceOpaque) {
    alignas(16) SpanPixel span[kMaxSpan];
    const Rasterizer& rasterizer = *fill->rasterizer;
    for (int32_t x = x0; x < x1; x += kMaxSpan) {
        const int32_t end = std::min(x1, x + kMaxSpan);
        perspectiveWriteSpan(fill, x, end, span);
        rasterizer.writeRun()(rasterizer.row(), x, end, span, forceOpaque);
    }
}

void perspectivePixel(RColor* fill, int32_t x) {
    SpanPixel pixel;
    perspectiveWriteSpan(fill, x, x + 1, &pixel);
    fill->colour = pixel;
}
