// The packed group: 256-bit steps where the processor has them (chosen at
// run time, WidePackedGroup.cpp), then the one-pixel rule, which stays the
// reference (and the whole loop elsewhere).
#include "render/software/kernels/PackedGroup.h"

#include "render/software/kernels/WideKernels.h"

uint32_t packedGroupPixel(const PackedMember* members, const uint32_t* sources, int memberCount,
                          int32_t multiplier, uint32_t below) {
    uint32_t group[4] = {0, 0, 0, 0};
    for (int k = 0; k < memberCount; k++) {
        uint32_t source = sources[k];
        uint32_t alpha = source >> 24;
        if (members[k].keepsEnds && alpha == 0) {
            continue;
        }
        bool replaces = members[k].keepsEnds && alpha == 255;
        for (int lane = 0; lane < 4; lane++) {
            uint32_t s = (source >> (8 * lane)) & 255;
            group[lane] = replaces ? s : uint16_t(s + ((group[lane] * (256 - alpha)) >> 8));
        }
    }
    for (uint32_t& lane : group) {
        lane = (lane * uint32_t(multiplier)) >> 8;
    }
    uint32_t inverse = 256 - group[3];
    uint32_t out = 0;
    for (int lane = 0; lane < 4; lane++) {
        uint32_t d = (below >> (8 * lane)) & 255;
        out |= ((group[lane] + ((d * inverse) >> 8)) & 255) << (8 * lane);
    }
    return out;
}

void packedGroupOver(const PackedMember* members, int memberCount, int32_t multiplier, PackedPixels below,
                     uint32_t* out, int32_t count) {
    int32_t i =
        wideKernelsAvailable() ? widePackedGroupOver(members, memberCount, multiplier, below, out, count) : 0;
    uint32_t sources[kMaxPackedMembers];
    for (; i < count; i++) {
        for (int k = 0; k < memberCount; k++) {
            sources[k] = members[k].source.at(i);
        }
        out[i] = packedGroupPixel(members, sources, memberCount, multiplier, below.at(i));
    }
}
