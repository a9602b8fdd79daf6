#include "display/edges/RectEdges.h"

#include <algorithm>

#include "display/edges/EdgeBuilder.h"
#include "display/geometry/Matrix.h"
#include "display/geometry/Rect.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/software/RBitmapFill.h"
#include "render/software/RColor.h"
#include "render/software/RenderHost.h"

namespace {

constexpr int32_t kShortCoordinate = 32767;

int32_t roundDownTo(int32_t value, int32_t aa) {
    return int32_t(int64_t(value) / aa * aa - (value < 0 && value % aa != 0 ? aa : 0));
}

int32_t roundUpTo(int32_t value, int32_t aa) {
    return -roundDownTo(-value, aa);
}

// The outward snap of a bitmap's rectangle, for a matrix without rotation.
bool growsToWholePixels(const MATRIX& matrix, RColor* colour, const RectEdgeBitmap& bitmap) {
    if (bitmap.aa == 1 || bitmap.bitmap == nullptr || colour == nullptr ||
        colour->fillType() != FillType::Bitmap || matrix.getB() != 0.0 || matrix.getC() != 0.0) {
        return false;
    }
    SBitmapCore& core = *bitmap.bitmap;
    core.checkTransparentEdges();
    if (core.transparentEdges()) {
        return true;
    }
    const RBitmapFill& fill = *colour->bitmapFill();
    const bool smoothed = (fill.sampler.clampFlags & kNoSmoothing) == 0;
    return fill.inverse.a.fixed > 0x10000 && fill.inverse.d.fixed > 0x10000 && core.alphaPresent() && smoothed;
}

}  // namespace

void makeRectEdges(const SRECT& rect, const MATRIX& matrix, RColor* colour, RenderHost& host, REdge** edgeList,
                   const RectEdgeBitmap* bitmap) {
    SPOINT p[4] = {{rect.xmin, rect.ymax}, {rect.xmax, rect.ymax}, {rect.xmax, rect.ymin}, {rect.xmin, rect.ymin}};
    for (SPOINT& corner : p) {
        matrix.transformPoint(corner, corner);
    }
    const bool capturing = host.capturingOutlines();
    if (!capturing && host.contentVersion() < 13) {
        for (SPOINT& corner : p) {
            corner.x = std::clamp(corner.x, -kShortCoordinate, kShortCoordinate);
            corner.y = std::clamp(corner.y, -kShortCoordinate, kShortCoordinate);
        }
    }
    if (bitmap != nullptr && growsToWholePixels(matrix, colour, *bitmap)) {
        const int32_t aa = bitmap->aa;
        p[3].x = roundDownTo(p[3].x, aa);
        p[0].x = roundDownTo(p[0].x, aa);
        p[3].y = roundDownTo(p[3].y, aa);
        p[2].y = roundDownTo(p[2].y, aa);
        p[2].x = roundUpTo(p[2].x, aa);
        p[1].x = roundUpTo(p[1].x, aa);
        p[1].y = roundUpTo(p[1].y, aa);
        p[0].y = roundUpTo(p[0].y, aa);
    }
    EdgeBuilder builder(host, edgeList);
    builder.fill0 = colour;
    const bool outline = capturing && host.contentVersion() >= 9;
    builder.fillRule = outline ? kRuleEvenOdd : kRuleWinding;
    const int order[2][5] = {{0, 3, 2, 1, 0}, {2, 3, 0, 1, 2}};
    const int* loop = order[outline ? 1 : 0];
    for (int i = 0; i < 4; i++) {
        SCURVE side;
        side.setLine(p[loop[i]], p[loop[i + 1]]);
        builder.addCurve(side);
    }
}

void snapRectEdges(REdge* edgeList, int32_t aa) {
    REdge* first = edgeList;
    REdge* second = first != nullptr ? first->next : nullptr;
    if (second == nullptr || second->next != nullptr) {
        return;
    }
    auto vertical = [](const REdge& e) { return e.curve.isLine && e.curve.anchor1.x == e.curve.anchor2.x; };
    if (!vertical(*first) || !vertical(*second) || first->curve.anchor1.y != second->curve.anchor1.y ||
        first->curve.anchor2.y != second->curve.anchor2.y) {
        return;
    }
    REdge* left = first->curve.anchor1.x <= second->curve.anchor1.x ? first : second;
    REdge* right = left == first ? second : first;
    const int64_t span = int64_t(aa) * 4;
    if (int64_t(right->curve.anchor1.x) - left->curve.anchor1.x > span) {
        const int32_t x0 = roundUpTo(left->curve.anchor1.x, aa);
        const int32_t x1 = roundDownTo(right->curve.anchor1.x, aa);
        left->curve.setLine({x0, left->curve.anchor1.y}, {x0, left->curve.anchor2.y});
        right->curve.setLine({x1, right->curve.anchor1.y}, {x1, right->curve.anchor2.y});
    }
    if (int64_t(first->curve.anchor2.y) - first->curve.anchor1.y > span) {
        const int32_t y0 = roundUpTo(first->curve.anchor1.y, aa);
        const int32_t y1 = roundDownTo(first->curve.anchor2.y, aa);
        for (REdge* e : {first, second}) {
            e->curve.setLine({e->curve.anchor1.x, y0}, {e->curve.anchor2.x, y1});
        }
    }
}
