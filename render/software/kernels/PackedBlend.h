// Blending packed pixels: premultiplied 32-bit words 0xAARRGGBB, the layout
// of 32-bit canvas rows, blended byte by byte without widening them into
// SpanPixels. Where a fill can hand its pixels over packed and the mode
// works on bytes, the stack compositor blends them straight into the row
// with these loops. Each gives the bytes of the SpanPixel path it stands
// for (reading the row, blendSpan, writing the low bytes back) for source
// and destination bytes of any value.
#pragma once

#include <cstdint>

// The packed operations.
enum class PackedBlend : uint8_t {
    Add,              // min(s + d, 255) per byte: the saturating byte add
    Over,             // (s + (d · (256 − sa) >> 8)) & 255 per byte
    OverKeepingEnds,  // Over, except that sa = 0 leaves d and sa = 255 gives s
    Screen,           // div255((s + d) · 255 − s · d) per colour byte; alpha 255 where da = 255,
                      // else sa + div255(da · (255 − sa)); div255(x) = (x + (x >> 8) + 1) >> 8
};

// One side of a blend: `pixels` with `colour` ORed into each (the opaque
// alpha of a row that reads back as opaque), or, with no pixels, `colour`
// for every pixel.
struct PackedPixels {
    const uint32_t* pixels = nullptr;
    uint32_t colour = 0;

    uint32_t at(int32_t i) const { return pixels ? pixels[i] | colour : colour; }
};

// out[i] = op(source[i], destination[i]) for count pixels; `out` may be the
// destination's own pixels.
using PackedBlendLoop = void (*)(PackedPixels source, PackedPixels destination, uint32_t* out, int32_t count);

// The loop of an operation for sides with pixels or of one colour, in the
// widest form this processor runs; chosen once for a run of spans alike.
PackedBlendLoop packedBlendLoop(PackedBlend op, bool constantSource, bool constantDestination);
// The one-pixel rule of each operation, the reference of the loops.
uint32_t blendPackedPixel(PackedBlend op, uint32_t source, uint32_t destination);
