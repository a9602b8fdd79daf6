// The painters of glyph fills (types 3 and 4): the fill's runs composited
// into the span the rasterizer hands over, on the fill's current row.
#include <algorithm>

#include "render/software/GlyphRunList.h"
#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"
#include "render/software/SpanPainters.h"

namespace {

void compositeGlyphs(RColor* fill, int32_t x0, int32_t x1, SpanPixel* pixels) {
    GlyphRunList* runs = fill->glyphRuns();
    if (!runs || !fill->rasterizer) {
        return;
    }
    const int32_t row = fill->rasterizer->row().y;
    if (fill->fillType() == FillType::SubpixelGlyphs) {
        runs->compositeSubpixelSpan(row, x0, x1, pixels);
    } else {
        runs->compositeGreySpan(row, x0, x1, pixels);
    }
}

}  // namespace

void glyphSpan(RColor* fill, int32_t x0, int32_t x1, SpanPixel* buffer) {
    if (fill->blendMode <= kFillTransparent) {
        compositeGlyphs(fill, x0, x1, buffer);
        return;
    }
    // A group blending otherwise takes the glyphs alone as its source.
    SpanPixel source[kMaxSpan];
    const int32_t count = std::min<int32_t>(x1 - x0, kMaxSpan);
    std::fill(source, source + count, SpanPixel{{0, 0, 0, 0}});
    compositeGlyphs(fill, x0, x0 + count, source);
    compositeOrBlend(fill, source, buffer, count);
}

void glyphPixel(RColor* fill, int32_t x) {
    fill->colour = {{0, 0, 0, 0}};
    compositeGlyphs(fill, x, x + 1, &fill->colour);
}
