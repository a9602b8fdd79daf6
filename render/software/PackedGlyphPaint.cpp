#include "render/software/PackedGlyphPaint.h"

#include <algorithm>

#include "render/software/Canvas.h"
#include "render/software/GlyphRunList.h"
#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"
#include "render/software/SpanPainters.h"

bool planPackedGlyphs(const Rasterizer& rasterizer, RColor* const* fills, int count, PackedBelow& below) {
    RColor* top = fills[0];
    return rasterizer.shortcuts && rasterizer.row().format != kCanvasFormat555 && isGlyphFill(top->fillType()) &&
           top->blendMode == kFillTransparent && !top->layerStack() &&
           planPackedBelow(rasterizer, fills, count, 1, below);
}

namespace {

// Grey glyphs composite image by image over blocks of this many rows, which
// stay in the processor's cache between the rows' fill and the glyphs.
constexpr int32_t kGlyphBlockRows = 32;

void paintBelow(const PackedBelow& below, uint32_t* row, int32_t n, int32_t rows, int64_t rowStep) {
    for (int32_t k = 0; k < rows; k++, row += rowStep) {
        if (!below.overRow) {
            std::fill(row, row + n, below.pixels.colour);
        } else if (below.pixels.colour != 0) {
            for (int32_t i = 0; i < n; i++) {
                row[i] |= below.pixels.colour;
            }
        }
    }
}

}  // namespace

void paintPackedGlyphs(const Rasterizer& rasterizer, const PackedBelow& below, RColor* top, int32_t x0, int32_t x1,
                       int32_t rows, int64_t rowStep) {
    const RowTarget& target = rasterizer.row();
    uint32_t* first = reinterpret_cast<uint32_t*>(target.rowBits) + (x0 + target.xOffset);
    const int32_t n = x1 - x0;
    GlyphRunList* runs = top->glyphRuns();
    if (!runs || !top->rasterizer) {
        paintBelow(below, first, n, rows, rowStep);
        return;
    }
    const int32_t y = top->rasterizer->row().y;
    if (top->fillType() == FillType::GreyGlyphs) {
        for (int32_t k = 0; k < rows; k += kGlyphBlockRows) {
            const int32_t block = std::min(kGlyphBlockRows, rows - k);
            paintBelow(below, first + k * rowStep, n, block, rowStep);
            runs->compositeGreyRows(y + k, block, x0, x1, first + k * rowStep, rowStep);
        }
        return;
    }
    paintBelow(below, first, n, rows, rowStep);
    // In the general path's spans, so each meets the glyphs alike.
    uint32_t* row = first;
    for (int32_t k = 0; k < rows; k++, row += rowStep) {
        for (int32_t x = x0; x < x1; x += kMaxSpan) {
            runs->compositeSubpixelRow(y + k, x, std::min(x1, x + kMaxSpan), row + (x - x0));
        }
    }
}
