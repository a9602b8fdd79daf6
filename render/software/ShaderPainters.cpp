#include "render/software/ShaderPainters.h"

#include <cstring>

#include "render/software/ColorTransformTable.h"
#include "render/software/RColor.h"
#include "render/software/RShaderFill.h"
#include "render/software/Rasterizer.h"
#include "render/software/ShaderJob.h"
#include "render/software/SpanPainters.h"
#include "render/software/kernels/MapPointFixed.h"

void shaderFillSpan(RColor* fill, int32_t x0, int32_t x1, SpanPixel* out) {
    const RShaderFill& s = *fill->shaderFill();
    const int32_t count = x1 - x0;
    if (count <= 0)
        return;
    if (s.job != nullptr) {
        int32_t u = 0;
        int32_t v = 0;
        mapPointFixed(s.inverse, x0 << 16, fill->rasterizer->row().y << 16, u, v);
        ShaderThreadJob& job = s.job->forThread(fill->rasterizer->shaderSlot());
        ShaderFillRun run;
        run.dx = float(s.inverse.a.fixed) / 65536.0f;
        run.dy = float(s.inverse.b.fixed) / 65536.0f;
        // Whole groups of four lanes, then the one to three pixels left,
        // their coordinates reloaded from the fixed-point position.
        const int32_t wide = count & ~3;
        const auto runFrom = [&](int32_t first, int32_t pixels, int32_t lanes) {
            run.x = float((double(u) + double(first) * s.inverse.a.fixed) / 65536.0 + 0.5);
            run.y = float((double(v) + double(first) * s.inverse.b.fixed) / 65536.0 + 0.5);
            run.out = out + first;
            run.count = pixels;
            run.lanes = lanes;
            job.run(run);
        };
        if (wide > 0)
            runFrom(0, wide, 4);
        if (count > wide)
            runFrom(wide, count - wide, count - wide);
    }
    if (s.ctTable != nullptr)
        s.ctTable->apply(out, count);
}

void shaderSpan(RColor* fill, int32_t x0, int32_t x1, SpanPixel* buffer) {
    // Cleared: a fill whose program writes nothing composites nothing.
    alignas(16) SpanPixel span[kMaxSpan];
    std::memset(span, 0, sizeof(SpanPixel) * size_t(x1 - x0));
    shaderFillSpan(fill, x0, x1, span);
    compositeOrBlend(fill, span, buffer, x1 - x0);
}

void shaderPixel(RColor* fill, int32_t x) {
    SpanPixel pixel{};
    shaderFillSpan(fill, x, x + 1, &pixel);
    fill->colour = pixel;
}
