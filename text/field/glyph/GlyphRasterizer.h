// Distance-field rasterization of a placed glyph: the outline is flattened
// into lines in device pixels (hinted first for Han and Hiragana under
// whole-pixel fitting), every sample near it gets its signed distance to
// the outline (positive inside, by the nonzero winding rule), and the
// anti-aliasing cut-offs map distances to coverage: one byte a pixel for
// gray glyphs, three samples a pixel packed into 32-bit pixels for
// sub-pixel ones, with a limit on colour fringes.
#pragma once

#include <cstdint>
#include <vector>

struct GlyphImage;
struct GlyphTransform;
struct NormalizedOutline;

// A flattened line in device pixels.
struct GlyphLine {
    float x0, y0, x1, y1;
};

// The lines of the outline through the transform; false when hinting fails
// or memory runs out.
bool flattenGlyphOutline(const NormalizedOutline& outline, const GlyphTransform& transform,
                         std::vector<GlyphLine>* lines);

// Fills the image (of the placed box's size; kind 1 for sub-pixel
// layouts). It stays clear for an outline without its tag, an unknown
// layout or a failure.
void rasterizeGlyph(const NormalizedOutline& outline, const GlyphTransform& transform, GlyphImage& image);

// The signed distance field of the outline fitted into columns × rows
// samples, band half-width `reach`, for the font analysis.
bool computeDistanceGrid(const NormalizedOutline& outline, int32_t columns, int32_t rows, float reach,
                         float* grid);
