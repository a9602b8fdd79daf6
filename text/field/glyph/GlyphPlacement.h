// Glyph placement: where a normalized glyph outline lands on the pixel
// grid. The outline's unit square goes through the glyph's size, scales and
// rotation; with pixel or sub-pixel grid fitting, its alignment spans are
// rounded to whole (or third) pixels and its alignment edges snapped to
// pixel centres. The result is the transform the rasterizer reads, the
// integer box of the glyph's image, and the record a cached image keeps to
// be placed again at another origin.
#pragma once

#include <cstdint>

struct GlyphRenderSettings;
struct NormalizedOutline;

struct GlyphTransform {
    // Device x = m0·x + m1·y + tx, y = m3·x + m4·y + ty, from the box origin.
    float m0, m1, tx, m3, m4, ty;
    int32_t subpixelLayout;
    int32_t gridFit;  // 0 when rotated
    float outsideCutoff, insideCutoff;
    int32_t fringeLimit;
    float fringeStrength;
    // Pixels per unit of the normalized square (Z).
    float unitPixels;
};

struct GlyphBox {
    int32_t x0, y0;
    uint16_t width, height;
    // 1, or 0 / 2 when a third-pixel shift was applied.
    uint8_t phase;
};

struct GlyphShift {
    // Pixels per outline unit: x and y unsnapped, x and y snapped.
    float scales[4];
    float dx, dy;
};

// Twelve words kept with a cached image: flags, the zone positions, the
// outline's offsets, the snapped scales, the unsnapped y scale, and the
// four scales of GlyphShift (floats by their bits).
struct GlyphPlacementRecord {
    enum Flags : uint32_t {
        kFit = 1,
        kHorizontalThirds = 2,
        kVerticalLayout = 4,
        kSubpixelFit = 8,
        kXZone = 16,
        kYZone = 32,
    };
    static constexpr int kWords = 12;
    uint32_t words[kWords];
};

// False, with nothing placed, when the settings hold a value that is not a
// finite number (nothing is drawn then). newRounding: the defining content
// is newer than SWF 8.
bool placeGlyph(const NormalizedOutline& outline, const GlyphRenderSettings& settings, bool newRounding,
                GlyphTransform* transform, GlyphBox* box, GlyphShift* shift, GlyphPlacementRecord* record);

// An unrotated glyph whose image came from the cache, placed at another
// origin of the same fractions: the record's scales and zones stand for
// the outline's, the snapping is redone for the settings' origin and the
// box takes the origin (its size is the image's). False, with nothing
// placed, when the origin is not a finite number.
bool placeCachedGlyph(const GlyphRenderSettings& settings, const GlyphPlacementRecord& record, bool newRounding,
                      GlyphBox* box, GlyphShift* shift);
