// ColorTransformTable: a colour transform as lookup tables, for fills and
// layers whose pixels are transformed one span at a time. A table is built
// once when a fill or layer is prepared; paint threads then only read it.
#pragma once

#include <cstdint>

#include "render/software/ColorTransform.h"
#include "render/software/SpanPixel.h"

struct ColorTransformTable {
    // How apply treats a span.
    enum Mode : uint8_t {
        kOpaqueLanes = 0,       // every lane straight through its table
        kUnpremultiplied = 1,   // colours un-premultiplied, looked up, premultiplied by the new alpha
        kTransparentLanes = 2,  // as kUnpremultiplied, for fills that are transparent anyway
        kAlphaScale = 3,        // every lane scaled by the alpha multiplier
    };

    uint8_t red[256];
    uint8_t green[256];
    uint8_t blue[256];
    uint8_t alpha[256];
    uint8_t mode;
    ColorTransform terms;

    // Whether a fill or layer with this transform needs a table: not without
    // terms, nor, for content after version 6, for an alpha-only transform of
    // multiplier 256.
    static bool isNeeded(const ColorTransform& transform, int32_t contentVersion);
    // Fills the tables and the mode; `transparent` is the owner's own
    // transparency, the mode when the transform keeps alpha as it is.
    void build(const ColorTransform& transform, int32_t contentVersion, bool transparent);
    // Entry i = clamp((offset · 256 + i · multiplier) >> 8, 0, 255).
    static void buildChannel(int32_t multiplier, int32_t offset, uint8_t* table);
    // Transforms count premultiplied pixels in place.
    void apply(SpanPixel* pixels, int32_t count) const;
};

// The transform changes alpha only, by a multiplier of at most 256: every
// colour multiplier 256, every offset 0.
bool isAlphaScaleOnly(const ColorTransform& transform);
