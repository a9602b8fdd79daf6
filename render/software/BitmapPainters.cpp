#include "render/software/BitmapPainters.h"

#include <algorithm>

#include "render/software/ColorTransformTable.h"
#include "render/software/RBitmapFill.h"
#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"
#include "render/software/SpanPainters.h"
#include "render/software/SpanTables.h"
#include "render/software/kernels/BitmapRunWalker.h"
#include "render/software/kernels/BitmapSource.h"
#include "render/software/kernels/MapPointFixed.h"
#include "render/software/kernels/WideKernels.h"

namespace {

// The 16.16 bitmap position of pixel x of the current row, sampling offsets
// included.
void mapPixel(const RColor* fill, int32_t x, int32_t& u, int32_t& v) {
    const RBitmapFill& b = *fill->bitmapFill();
    mapPointFixed(b.levelInverse, x << 16, fill->rasterizer->row().y << 16, u, v);
    if (b.sampler.sampleFlags & kSamplePixelCentre) {
        u = int32_t(uint32_t(u) + uint32_t(b.offsetX));
        v = int32_t(uint32_t(v) + uint32_t(b.offsetY));
    }
}

void transformColours(const RBitmapFill& b, SpanPixel* pixels, int32_t count) {
    if (b.ctTable) {
        b.ctTable->apply(pixels, count);
    }
}

// Samples [x0, x1) (at most kMaxSpan pixels); answers the pixels written.
int32_t sampleSpan(RColor* fill, int32_t x0, int32_t x1, SpanPixel* out) {
    const RBitmapFill& b = *fill->bitmapFill();
    int32_t u, v;
    mapPixel(fill, x0, u, v);
    int32_t written = sampleBitmapSpan(b.sampler, b.sampleRun, u, v, x1 - x0, out);
    transformColours(b, out, written);
    return written;
}

void copyRun(RColor* fill, int32_t x0, int32_t x1, bool forceOpaque) {
    const RBitmapFill& b = *fill->bitmapFill();
    const Rasterizer& rasterizer = *fill->rasterizer;
    const RowTarget& row = rasterizer.row();
    int32_t bytesPerPixel = row.format == 0 ? 2 : 4;
    int32_t u, v;
    mapPixel(fill, x0, u, v);
    BitmapRunWalker walker(b.sampler, u, v, x1 - x0, kMaxSpan);
    BitmapRunWalker::Piece piece;
    int32_t x = x0;
    while (walker.next(piece)) {
        if (piece.edge) {
            SpanPixel pixel;
            sampleClampedPixel(b.sampler, piece.uv[0], piece.uv[1], pixel);
            rasterizer.writeRun()(row, x, x + 1, &pixel, forceOpaque);
        } else {
            b.copyRun(b.sampler, piece.uv, piece.count,
                      row.rowBits + int64_t(x + row.xOffset) * bytesPerPixel);
        }
        x += piece.count;
    }
}

}  // namespace

void bitmapRun(RColor* fill, int32_t x0, int32_t x1, bool forceOpaque) {
    if (fill->bitmapFill()->copyRun) {
        copyRun(fill, x0, x1, forceOpaque);
        return;
    }
    alignas(16) SpanPixel span[kMaxSpan];
    const Rasterizer& rasterizer = *fill->rasterizer;
    for (int32_t x = x0; x < x1; x += kMaxSpan) {
        int32_t end = std::min(x1, x + kMaxSpan);
        int32_t written = sampleSpan(fill, x, end, span);
        if (written > 0) {
            rasterizer.writeRun()(rasterizer.row(), x, x + written, span, forceOpaque);
        }
    }
}

void bitmapWriteSpan(RColor* fill, int32_t x0, int32_t x1, SpanPixel* buffer) {
    sampleSpan(fill, x0, x1, buffer);
}

void bitmapCompositeSpan(RColor* fill, int32_t x0, int32_t x1, SpanPixel* buffer) {
    alignas(16) SpanPixel span[kMaxSpan];
    int32_t written = sampleSpan(fill, x0, x1, span);
    compositeOrBlend(fill, span, buffer, written);
}

void unscaledBitmapSpan(RColor* fill, int32_t x0, int32_t x1, SpanPixel* buffer) {
    const RBitmapFill& b = *fill->bitmapFill();
    int32_t u, v;
    mapPixel(fill, x0, u, v);
    int32_t count = x1 - x0;
    BitmapSource source;
    int32_t column = u >> 16;
    int32_t rowIndex = v >> 16;
    bool inside = fill->blendMode == kFillTransparent && source.open(*b.sampler.source) && u >= 0 &&
                  int64_t(column) + count <= source.width && rowIndex >= 0 && rowIndex < source.height;
    if (!inside) {
        bitmapCompositeSpan(fill, x0, x1, buffer);
        return;
    }
    const uint8_t* pixels = source.row(rowIndex) + int64_t(column) * 4;
    int32_t i = wideKernelsAvailable() ? wideOverPixels32(reinterpret_cast<const uint32_t*>(pixels), buffer, count)
                                       : 0;
    for (; i < count; i++) {
        SpanPixel src = SpanPixel::fromArgb(loadPixel32(pixels + 4 * i));
        uint32_t alpha = src.lane[kLaneAlpha];
        if (alpha == 255) {
            buffer[i] = src;
        } else if (alpha != 0) {
            for (int k = 0; k < 4; k++) {
                buffer[i].lane[k] = uint16_t(src.lane[k] + ((buffer[i].lane[k] * (256 - alpha)) >> 8));
            }
        }
    }
}

void bitmapPixel(RColor* fill, int32_t x) {
    const RBitmapFill& b = *fill->bitmapFill();
    int32_t u, v;
    mapPixel(fill, x, u, v);
    sampleBitmapPixel(b.sampler, b.sampleRun, u, v, fill->colour);
    transformColours(b, &fill->colour, 1);
}
