#include "render/software/PackedGroupPaint.h"

#include <algorithm>
#include <climits>

#include "render/software/Canvas.h"
#include "render/software/ColorTransformTable.h"
#include "render/software/Rasterizer.h"
#include "render/software/SpanPainters.h"
#include "render/software/kernels/PackedGroup.h"

namespace {

// Whether the layer compositor would composite the fills as one group over
// what lies below them: the bottom's first level a layer (or a shader mode
// without its job), cutting nothing, and every fill of that group with no
// blending level inside it, so that each composites over the group plainly.
bool isPlainLayerGroup(RColor* const* fills, int members) {
    const BlendLayerStack* stack = fills[members - 1]->layerStack();
    if (!stack || stack->count == 0 || cutsIntoTheCanvas(*stack, 0)) {
        return false;
    }
    uint8_t mode = stack->blendModes[0];
    if (mode != kBlendLayer && !(mode == kBlendShader && !stack->shaders[0])) {
        return false;
    }
    for (int k = 0; k < members; k++) {
        const RColor* fill = fills[k];
        FillType type = fill->fillType();
        if (fill->blendMode != kFillTransparent || (type != FillType::Solid && type != FillType::Bitmap) ||
            !sharesGroup(fill, 0, stack->layerIds[0]) ||
            firstBlendingLevel(*fill->layerStack(), 1) != fill->layerStack()->count) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool planPackedGroup(Rasterizer& rasterizer, RColor* const* fills, int count, PackedGroupPlan& plan) {
    // The top is a member of every group this path paints.
    if (!rasterizer.shortcuts || rasterizer.row().format == kCanvasFormat555 || !fills[0]->layerStack()) {
        return false;
    }
    int members = count;
    RColor* bottom = fills[count - 1];
    if (bottom->isOpaque()) {
        SpanPixel merged;
        members = bottom->fillType() == FillType::Solid ? mergeSolidBottom(fills, count, merged) : 0;
    }
    if (members < 2 || members > kMaxPackedMembers || !isPlainLayerGroup(fills, members) ||
        !planPackedBelow(rasterizer, fills, count, members, plan.below)) {
        return false;
    }
    // The fade the layer compositor applies, from the group's bottom fill.
    const ColorTransformTable* table = fills[members - 1]->layerStack()->transformTable(rasterizer, 0);
    if (table) {
        int32_t multiplier = table->terms.alphaMultiplier;
        if (table->mode != ColorTransformTable::kAlphaScale || multiplier < 0 || multiplier > 256) {
            return false;
        }
        plan.multiplier = multiplier;
    }
    plan.members = members;
    return true;
}

int32_t paintPackedGroup(const PackedGroupPlan& plan, RColor* const* fills, int32_t x0, int32_t x1,
                         int32_t rows, int64_t rowStep, int32_t& rowsPainted) {
    const RowTarget& target = fills[0]->rasterizer->row();
    uint32_t* row = reinterpret_cast<uint32_t*>(target.rowBits) + (x0 + target.xOffset);
    alignas(32) uint32_t scratch[kMaxPackedMembers][kMaxSpan];
    PackedMember members[kMaxPackedMembers];
    int64_t strides[kMaxPackedMembers];
    rowsPainted = 1;
    int32_t x = x0;
    while (x < x1) {
        // Each member's source, bottom first, for as many pixels and rows
        // as all of them hand over.
        int32_t handed = x1 - x;
        int32_t painted = x == x0 ? rows : 1;
        for (int k = 0; k < plan.members; k++) {
            PackedRows sourceRows{painted, 0};
            int32_t count = packedSpan(fills[plan.members - 1 - k], x, x1, scratch[k], members[k].source,
                                       members[k].keepsEnds, sourceRows);
            if (count <= 0) {
                return x;
            }
            painted = count == x1 - x ? std::min(painted, sourceRows.count) : 1;
            handed = std::min(handed, count);
            strides[k] = sourceRows.stride;
        }
        PackedPixels below = plan.below.pixels;
        uint32_t* out = row + (x - x0);
        if (plan.below.overRow) {
            below.pixels = out;
        }
        // Rows that lie end to end in every source and the row go as one
        // run: the group is blended pixel by pixel.
        bool endToEnd = painted > 1 && rowStep == handed && int64_t(handed) * painted <= INT32_MAX &&
                        std::all_of(members, members + plan.members, [&](const PackedMember& m) {
                            return !m.source.pixels || strides[&m - members] == handed;
                        });
        if (endToEnd) {
            packedGroupOver(members, plan.members, plan.multiplier, below, out, handed * painted);
        }
        for (int32_t k = endToEnd ? painted : 0; k < painted; k++) {
            packedGroupOver(members, plan.members, plan.multiplier, below, out, handed);
            for (int m = 0; m < plan.members; m++) {
                if (members[m].source.pixels) {
                    members[m].source.pixels += strides[m];
                }
            }
            if (below.pixels) {
                below.pixels += rowStep;
            }
            out += rowStep;
        }
        rowsPainted = painted;
        x += handed;
    }
    return x;
}
