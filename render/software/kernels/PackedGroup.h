// A layer group of packed members composited straight into a row: the
// members composited bottom-up over a cleared group, the group's lanes scaled
// by its alpha multiplier, and the group composited over what lies below.
// These are the bytes of the SpanPixel path it stands for (a cleared group
// buffer, each member's over, the layer's alpha-scale table, blendSpan over
// a buffer read from the row, the low bytes written back), with the group
// kept in 16-bit lanes, as the buffer keeps it: over of colours above alpha
// carries past a byte, and the scale and final over see the carry.
#pragma once

#include <cstdint>

#include "render/software/kernels/PackedBlend.h"

// A member's source, and whether its over keeps the ends (a clear pixel
// leaves the group, an opaque one replaces it: the unscaled bitmap's over).
struct PackedMember {
    PackedPixels source;
    bool keepsEnds = false;
};

// Groups of more members take the SpanPixel path.
constexpr int kMaxPackedMembers = 8;

// out[i] = the group of members' pixels i (members[0] the bottom), scaled by
// multiplier (0..256) >> 8, over below[i]; `out` may be below's own pixels.
void packedGroupOver(const PackedMember* members, int memberCount, int32_t multiplier, PackedPixels below,
                     uint32_t* out, int32_t count);
// The one-pixel rule, the reference of the loops: sources[k] is member k's
// pixel.
uint32_t packedGroupPixel(const PackedMember* members, const uint32_t* sources, int memberCount,
                          int32_t multiplier, uint32_t below);
