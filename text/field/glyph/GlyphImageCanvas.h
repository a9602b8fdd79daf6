// GlyphImageCanvas: a 32-bit premultiplied canvas over the pixels of a
// four-byte GlyphImage, so that the software rasterizer can render a glyph
// into the image that the cache then keeps. Glyph images are rendered on
// the main thread only; the canvases share one lock of their own.
#pragma once

#include "render/software/Canvas.h"

struct GlyphImage;

class GlyphImageCanvas final : public Canvas {
public:
    // The image must be of the four-byte kind and outlive the canvas.
    explicit GlyphImageCanvas(GlyphImage& image);

    bool hasPixels() const override { return true; }
    bool allocatePixels() override { return true; }
};
