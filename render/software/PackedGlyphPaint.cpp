#include "render/software/PackedGlyphPaint.h"

#include <algorithm>

#include "render/software/Canvas.h"
#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"
#include "render/software/SpanPainters.h"

bool planPackedGlyphs(const Rasterizer& rasterizer, RColor* const* fills, int count, PackedBelow& below) {
    RColor* top = fills[0];
    return rasterizer.shortcuts && rasterizer.row().format != kCanvasFormat555 && isGlyphFill(top->fillType()) &&
           top->blendMode == kFillTransparent && !top->layerStack() &&
           planPackedBelow(rasterizer, fills, count, 1, below);
}

void paintPackedGlyphs(const Rasterizer& rasterizer, const PackedBelow& below, RColor* top, int32_t x0,
                       int32_t x1) {
    const RowTarget& target = rasterizer.row();
    uint32_t* row = reinterpret_cast<uint32_t*>(target.rowBits) + (x0 + target.xOffset);
    const int32_t n = x1 - x0;
    if (!below.overRow) {
        std::fill(row, row + n, below.pixels.colour);
    } else if (below.pixels.colour != 0) {
        for (int32_t i = 0; i < n; i++) {
            row[i] |= below.pixels.colour;
        }
    }
    // In the general path's spans, so each meets the glyphs alike.
    for (int32_t x = x0; x < x1; x += kMaxSpan) {
        glyphRow(top, x, std::min(x1, x + kMaxSpan), row + (x - x0));
    }
}
