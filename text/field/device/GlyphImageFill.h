// Glyph images in a node's glyph list: an image of the player's glyph image
// cache, rendered and cached on a miss, filled as one rectangle at whole
// pixels. Text fields draw their small upright glyphs this way, and text
// drawn with the platform's fonts (fields and static text) draws every
// glyph this way.
#pragma once

#include <cstdint>
#include <functional>

#include "text/field/device/DeviceFont.h"

class CorePlayer;
class NodeEdges;
struct GlyphImage;

namespace GlyphImageFill {

// Renders the image the cache lacks: false when the glyph cannot be made an
// image (the caller draws it another way); true with *out null for a glyph
// that shows nothing, such as a space.
using Render = std::function<bool(GlyphImage** out)>;

// The image cached under the key (GlyphEngine::kImageKeyWords words) filled
// with its placement relative to the pixel; false when the caller must draw
// the glyph another way.
bool drawCached(CorePlayer& player, NodeEdges& glyphs, int32_t aa, const uint32_t* key, int64_t pixelX,
                int64_t pixelY, const Render& render);
// One rectangle of the glyph list filled with the image at whole pixels,
// its top-left pixel (placement words 0 and 1) relative to the pixel.
bool fill(NodeEdges& glyphs, int32_t aa, GlyphImage& image, int64_t pixelX, int64_t pixelY);
// A glyph of a platform font with its pen at (atX, atY) sub-pixels: the
// pixel size, the linear part (x right, y down, per pixel-size em) and the
// premultiplied ARGB shade; false when it cannot be drawn.
bool drawDeviceGlyph(CorePlayer& player, NodeEdges& glyphs, int32_t aa, DeviceFont& font, uint32_t glyph,
                     float size, const float linear[4], int64_t atX, int64_t atY, uint32_t shade);

}  // namespace GlyphImageFill
