#include "render/software/BitmapPainters.h"

#include <algorithm>

#include "render/bitmap/SBitmapCore.h"
#include "render/software/Canvas.h"
#include "render/software/ColorTransformTable.h"
#include "render/software/RBitmapFill.h"
#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"
#include "render/software/SpanPainters.h"
#include "render/software/SpanTables.h"
#include "render/software/kernels/BitmapRunWalker.h"
#include "render/software/kernels/BitmapSource.h"
#include "render/software/kernels/MapPointFixed.h"
#include "render/software/kernels/PackedBlend.h"
#include "render/software/kernels/WideKernels.h"

namespace {

// The 16.16 bitmap position of pixel x of the current row, sampling offsets
// included. Inline: the packed hand-over maps every row's run.
inline void mapPixel(const RColor* fill, int32_t x, int32_t& u, int32_t& v) {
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

// The run's pieces as the copier writes them, from `out` on (canvas pixels
// of bytesPerPixel bytes); each edge pixel goes to writeEdge(index, pixel).
template <class EdgeWriter>
void copyPieces(RColor* fill, int32_t x0, int32_t count, uint8_t* out, int32_t bytesPerPixel,
                EdgeWriter writeEdge) {
    const RBitmapFill& b = *fill->bitmapFill();
    int32_t u, v;
    mapPixel(fill, x0, u, v);
    BitmapRunWalker walker(b.sampler, u, v, count, kMaxSpan);
    BitmapRunWalker::Piece piece;
    int32_t i = 0;
    while (walker.next(piece)) {
        if (piece.edge) {
            SpanPixel pixel;
            sampleClampedPixel(b.sampler, piece.uv[0], piece.uv[1], pixel);
            writeEdge(i, pixel);
        } else {
            b.copyRun(b.sampler, piece.uv, piece.count, out + int64_t(i) * bytesPerPixel);
        }
        i += piece.count;
    }
}

void copyRun(RColor* fill, int32_t x0, int32_t x1, bool forceOpaque) {
    const Rasterizer& rasterizer = *fill->rasterizer;
    const RowTarget& row = rasterizer.row();
    int32_t bytesPerPixel = row.format == 0 ? 2 : 4;
    copyPieces(fill, x0, x1 - x0, row.rowBits + int64_t(x0 + row.xOffset) * bytesPerPixel, bytesPerPixel,
               [&](int32_t i, const SpanPixel& pixel) {
                   rasterizer.writeRun()(row, x0 + i, x0 + i + 1, &pixel, forceOpaque);
               });
}

// The bitmap row under [x0, x0 + count) of a transparent 32-bit bitmap drawn
// one to one, when the run lies inside the bitmap; else null. Prepare built
// the level's pixels and holds them locked, so they are read as they stand;
// a level without pixels goes the sampler's way. `rowsLeft`: the bitmap's
// rows from that one down.
const uint8_t* unscaledPixels(RColor* fill, int32_t x0, int32_t count, int32_t& rowsLeft) {
    const RBitmapFill& b = *fill->bitmapFill();
    const SBitmapCore& core = *b.sampler.source;
    const uint8_t* base = core.pixelBase();
    int32_t u, v;
    mapPixel(fill, x0, u, v);
    int32_t column = u >> 16;
    int32_t rowIndex = v >> 16;
    bool inside = base && u >= 0 && int64_t(column) + count <= core.width() && rowIndex >= 0 &&
                  rowIndex < core.height();
    rowsLeft = core.height() - rowIndex;
    return inside ? base + int64_t(rowIndex) * core.rowBytes() + int64_t(column) * 4 : nullptr;
}

// Whether each row down reads the bitmap's next row at the same column.
bool stepsRowByRow(const RColor* fill) {
    const MATRIX& inverse = fill->bitmapFill()->levelInverse;
    return inverse.c.fixed == 0 && inverse.d.fixed == 65536;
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

int32_t bitmapRows(RColor* fill, int32_t x0, int32_t x1, int32_t rows, int64_t rowStep) {
    const RBitmapFill& b = *fill->bitmapFill();
    if (b.copyRun != copyNearestTo8888) {
        return 0;
    }
    int32_t uv[2];
    mapPixel(fill, x0, uv[0], uv[1]);
    const RowTarget& row = fill->rasterizer->row();
    return copyNearestRowsTo8888(b.sampler, uv, x1 - x0, rows,
                                 reinterpret_cast<uint32_t*>(row.rowBits) + (x0 + row.xOffset), rowStep);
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
    int32_t count = x1 - x0;
    int32_t rowsLeft = 0;
    const uint8_t* pixels =
        fill->blendMode == kFillTransparent ? unscaledPixels(fill, x0, count, rowsLeft) : nullptr;
    if (!pixels) {
        bitmapCompositeSpan(fill, x0, x1, buffer);
        return;
    }
    int32_t i = wideKernelsAvailable()
                    ? wideOverPixels32(reinterpret_cast<const uint32_t*>(pixels), buffer, count)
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

int32_t bitmapPackedSpan(RColor* fill, int32_t x0, int32_t x1, uint32_t* scratch, PackedPixels& out,
                         bool& keepsEnds, PackedRows& rows) {
    const RBitmapFill& b = *fill->bitmapFill();
    bool unscaled = fill->compositeSpan == unscaledBitmapSpan;
    if ((!unscaled && fill->compositeSpan != bitmapCompositeSpan) || !b.copyRun ||
        fill->rasterizer->row().format == kCanvasFormat555 || hasLayerTransforms(fill)) {
        return 0;
    }
    if (unscaled) {
        // The general path composites a long run kMaxSpan pixels at a time
        // and reads a piece in place (keeping the ends) only where that
        // piece lies inside the bitmap: a run that leaves the bitmap is
        // handed over in the same pieces.
        int32_t run = x1 - x0;
        int32_t rowsLeft = 0;
        const uint8_t* pixels = unscaledPixels(fill, x0, run, rowsLeft);
        if (!pixels && run > kMaxSpan) {
            run = kMaxSpan;
            pixels = unscaledPixels(fill, x0, run, rowsLeft);
        }
        if (pixels) {
            // Bitmap rows are 4-byte aligned.
            out = {reinterpret_cast<const uint32_t*>(pixels), 0};
            keepsEnds = fill->blendMode == kFillTransparent;
            rows.count = stepsRowByRow(fill) ? std::min(rows.count, rowsLeft) : 1;
            rows.stride = b.sampler.source->rowBytes() / 4;
            return run;
        }
    }
    rows.count = 1;
    if (b.sampler.source->width() < 1 || b.sampler.source->height() < 1) {
        return 0;
    }
    int32_t count = std::min(x1 - x0, kMaxSpan);
    copyPieces(fill, x0, count, reinterpret_cast<uint8_t*>(scratch), 4,
               [&](int32_t i, const SpanPixel& pixel) { scratch[i] = pixel.toArgb(); });
    out = {scratch, 0};
    keepsEnds = false;
    return count;
}

void bitmapPixel(RColor* fill, int32_t x) {
    const RBitmapFill& b = *fill->bitmapFill();
    int32_t u, v;
    mapPixel(fill, x, u, v);
    sampleBitmapPixel(b.sampler, b.sampleRun, u, v, fill->colour);
    transformColours(b, &fill->colour, 1);
}
