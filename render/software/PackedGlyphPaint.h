// Glyph fills painted packed: where a glyph fill (type 3 or 4) composited
// over tops a stack whose rest is the row itself, the first paint's white or
// one merged colour, its runs are composited straight into the 32-bit row.
// No SpanPixel buffer is read from the row or written back: pixels no glyph
// covers only take what lies below. These are the bytes the general path
// writes, which the rasterizer takes with its shortcuts off.
#pragma once

#include <cstdint>

#include "render/software/StackRules.h"

class Rasterizer;

bool planPackedGlyphs(const Rasterizer& rasterizer, RColor* const* fills, int count, PackedBelow& below);
// Paints [x0, x1) of the current row and the rows - 1 below it (rowStep
// words apart), whose stacks are alike, with the top's glyphs over `below`.
// The glyphs are the last paint over the block: grey runs composite image by
// image over all its rows.
void paintPackedGlyphs(const Rasterizer& rasterizer, const PackedBelow& below, RColor* top, int32_t x0, int32_t x1,
                       int32_t rows, int64_t rowStep);
