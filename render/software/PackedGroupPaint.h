// A layer group painted packed: where the fills of a stack above what lies
// below them (the row, the first paint's white, or one merged colour) all
// belong to one layer group, composited over, faded by nothing or by an
// alpha multiplier alone, and each can hand its pixels over packed, the
// group is composited and blended into the 32-bit row in one pass
// (PackedGroup.h): no cleared group buffer, no buffer read from the row.
// These are the bytes the layer compositor writes, which the rasterizer
// takes with its shortcuts off.
#pragma once

#include <cstdint>

#include "render/software/StackRules.h"

class Rasterizer;

// The group of a stack, worked out once for every row of a span.
struct PackedGroupPlan {
    int members = 0;           // fills[0, members) make the group, fills[members - 1] its bottom
    int32_t multiplier = 256;  // the group's alpha scale, 0..256
    PackedBelow below;
};

bool planPackedGroup(Rasterizer& rasterizer, RColor* const* fills, int count, PackedGroupPlan& plan);
// Paints [x0, x1) of the current row with the group blended packed into it,
// and of as many of the `rows` rows from it (`rowStep` words apart) as every
// member hands over whole at once; answers the first pixel of the current
// row not painted so, and in `rowsPainted` the rows painted whole (1 where
// the current row was the only one painted).
int32_t paintPackedGroup(const PackedGroupPlan& plan, RColor* const* fills, int32_t x0, int32_t x1,
                         int32_t rows, int64_t rowStep, int32_t& rowsPainted);
