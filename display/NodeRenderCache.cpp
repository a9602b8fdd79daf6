#include "display/NodeRenderCache.h"

#include <algorithm>
#include <climits>

#include "render/software/REdge.h"
#include "render/software/RColor.h"
#include "render/software/RenderHost.h"
#include "render/software/TransformRecord.h"

namespace {

// Edge building keeps coordinates whole from content 13 on; before, it cuts
// them to 16 bits, which depends on where they lie.
constexpr int32_t kFirstWholeVersion = 13;
// Shifted points stay where the builder's sums and halvings of them are
// exact: not negative (its straightness test halves sums of two toward
// zero) and far from overflowing.
constexpr int32_t kLargestCoordinate = 1 << 30;

bool inRange(int64_t low, int64_t high) {
    return low >= 0 && high < kLargestCoordinate;
}

void shiftPoint(SPOINT& p, int32_t dx, int32_t dy) {
    p.x += dx;
    p.y += dy;
}

}  // namespace

void NodeRenderCache::noteMovable(const SCharacter* character, const TransformRecord& state) {
    movable = !edges.stroked && edges.clipDepth == 0 && host->contentVersion() >= kFirstWholeVersion;
    for (const RColor* fill = edges.colours; movable && fill != nullptr; fill = fill->chainNext)
        movable = fill->fillType() == FillType::Solid;
    builtMatrix = state.matrix;
    builtColours = state.colorTransform;
    builtCharacter = character;
}

bool NodeRenderCache::follow(const MATRIX& device) {
    if (!movable || !device.sameLinearBits(builtMatrix) || host->capturingOutlines())
        return false;
    const int64_t dx = int64_t(device.tx) - builtMatrix.tx;
    const int64_t dy = int64_t(device.ty) - builtMatrix.ty;
    int64_t xmin = INT64_MAX, xmax = INT64_MIN, ymin = INT64_MAX, ymax = INT64_MIN;
    for (const REdge* edge = edges.edges; edge != nullptr; edge = edge->next) {
        for (const SPOINT& p : {edge->curve.anchor1, edge->curve.control, edge->curve.anchor2}) {
            xmin = std::min<int64_t>(xmin, p.x), xmax = std::max<int64_t>(xmax, p.x);
            ymin = std::min<int64_t>(ymin, p.y), ymax = std::max<int64_t>(ymax, p.y);
        }
    }
    if (edges.edges != nullptr && !(inRange(xmin, xmax) && inRange(ymin, ymax) && inRange(xmin + dx, xmax + dx) &&
                                    inRange(ymin + dy, ymax + dy)))
        return false;
    for (REdge* edge = edges.edges; edge != nullptr; edge = edge->next) {
        shiftPoint(edge->curve.anchor1, int32_t(dx), int32_t(dy));
        shiftPoint(edge->curve.control, int32_t(dx), int32_t(dy));
        shiftPoint(edge->curve.anchor2, int32_t(dx), int32_t(dy));
    }
    builtMatrix.tx = device.tx;
    builtMatrix.ty = device.ty;
    return true;
}

bool NodeRenderCache::builtFor(const SCharacter* character, const TransformRecord& state) const {
    return character == builtCharacter && state.matrix.sameBits(builtMatrix) &&
           sameColorTerms(state.colorTransform, builtColours);
}
