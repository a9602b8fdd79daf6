// GlyphImageDrawer: what draws rendered glyph images where no rasterizer
// composites them (the GPU renderer's glyph atlas): each image as a quad
// of its coverage in one colour.
#pragma once

#include <cstdint>

struct GlyphImage;

class GlyphImageDrawer {
public:
    // The image into the device-pixel rectangle [x0, x1) × [y0, y1) in the
    // colour (0xAARRGGBB, straight alpha). Empty images and images past the
    // drawer's size are not drawn.
    virtual void drawGlyph(GlyphImage* image, int32_t x0, int32_t x1, int32_t y0, int32_t y1, uint32_t argb) = 0;

protected:
    ~GlyphImageDrawer() = default;
};
