#include "render/software/SolidRects.h"

#include <algorithm>

#include "render/software/Canvas.h"
#include "render/software/IGPUCompositing.h"
#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"

namespace {

constexpr int kMaxSolidRects = 16;

bool isVerticalEdge(const REdge& edge) {
    return edge.curve.anchor1.x == edge.curve.control.x && edge.curve.control.x == edge.curve.anchor2.x;
}

bool isSolidFill(const RColor* fill) {
    return fill != nullptr && fill->fillType() == FillType::Solid;
}

// A rectangle's two sides: the first spans rows of its own and has one
// colour, the second stands at another x.
struct RectSides {
    const REdge* first;
    const REdge* second;
};

// The shape's edges as pairs of sides; 0 when they are not rectangles of
// distinct solid colours.
int rectSidesOf(const REdge* edges, RectSides (&pairs)[kMaxSolidRects]) {
    int count = 0;
    for (const REdge* edge = edges; edge != nullptr; edge = edge->next->next) {
        const REdge* second = edge->next;
        if (count == kMaxSolidRects || second == nullptr)
            return 0;
        if (!isVerticalEdge(*edge) || edge->colour2 != nullptr || edge->curve.anchor1.y == edge->curve.anchor2.y ||
            !isVerticalEdge(*second) || second->curve.anchor1.x == edge->curve.anchor1.x)
            return 0;
        if (!isSolidFill(edge->colour1) || !isSolidFill(second->colour1))
            return 0;
        for (int k = 0; k < count; k++)
            if (pairs[k].first->colour1 == edge->colour1)
                return 0;
        pairs[count++] = {edge, second};
    }
    return count;
}

}  // namespace

bool fillSolidRects(Rasterizer& rasterizer, const REdge* edges, RColor* clip, const MATRIX& matrix,
                    bool inBlendGroup) {
    Canvas* canvas = rasterizer.canvas();
    IGPUCompositing* backing = canvas != nullptr ? canvas->gpuBacking() : nullptr;
    if (edges == nullptr || backing == nullptr)
        return false;
    RectSides pairs[kMaxSolidRects];
    const int count = rectSidesOf(edges, pairs);
    if (count == 0)
        return false;
    SRECT clipPixels;
    if (clip != nullptr && !rasterizer.passClipLayers().clipRectOfChain(clip, rasterizer.aa(), clipPixels))
        return false;
    const SRECT dirty = rasterizer.dirtyBounds();
    const int32_t aa = rasterizer.aa();
    for (int k = count - 1; k >= 0; k--) {
        const SCURVE& left = pairs[k].first->curve;
        const SCURVE& right = pairs[k].second->curve;
        SRECT rect{std::min(left.anchor1.x, right.anchor1.x), std::max(left.anchor1.x, right.anchor1.x),
                   std::min(left.anchor2.y, right.anchor1.y), std::max(left.anchor2.y, right.anchor1.y)};
        rect = {std::max(rect.xmin, dirty.xmin), std::min(rect.xmax, dirty.xmax), std::max(rect.ymin, dirty.ymin),
                std::min(rect.ymax, dirty.ymax)};
        if (dirty.isEmpty() || rect.xmin >= rect.xmax || rect.ymin >= rect.ymax)
            continue;
        const int32_t half = aa / 2;
        SRECT pixels{std::max((rect.xmin + half) / aa, 0), std::min((rect.xmax + half) / aa, canvas->width()),
                     std::max((rect.ymin + half) / aa, 0), std::min((rect.ymax + half) / aa, canvas->height())};
        if (clip != nullptr)
            pixels = {std::max(pixels.xmin, clipPixels.xmin), std::min(pixels.xmax, clipPixels.xmax),
                      std::max(pixels.ymin, clipPixels.ymin), std::min(pixels.ymax, clipPixels.ymax)};
        if (pixels.xmin >= pixels.xmax || pixels.ymin >= pixels.ymax)
            return false;
        const uint32_t argb = pairs[k].first->colour1->colour.toArgb();
        if (argb == 0 && !inBlendGroup)
            continue;
        // What the rasterizer holds lies below the rectangle.
        rasterizer.paintToBackedCanvas();
        if (clip != nullptr)
            rasterizer.passClipLayers().restoreClipLayers(rasterizer, clip);
        if (!backing->fillSolidRect(pixels.xmin, pixels.ymin, pixels.xmax, pixels.ymax, argb, &matrix))
            return false;
    }
    return true;
}
