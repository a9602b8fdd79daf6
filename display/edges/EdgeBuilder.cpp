#include "display/edges/EdgeBuilder.h"

#include <algorithm>
#include <cstdlib>

#include "display/geometry/FixedPoint.h"
#include "render/software/EdgeAllocator.h"
#include "render/software/RenderHost.h"

namespace {

// Where the curve turns in y, as t in 16.16: the quotient is taken with one
// bit more and rounded by it. 0 when the curve has no turn to find.
int32_t extremumParameter(int32_t y0, int32_t cy, int32_t y1) {
    int64_t numerator = int64_t(y0) - cy;
    int64_t denominator = int64_t(y0) - 2 * int64_t(cy) + y1;
    if (numerator == 0 || denominator == 0) {
        return 0;
    }
    int64_t quotient = numerator * 131072 / denominator;
    return saturateToInt32((quotient + (quotient >= 0 ? 1 : -1)) / 2);
}

int64_t distance(int64_t a, int64_t b) {
    return a > b ? a - b : b - a;
}

// The control lies within two sub-pixels of the chord's middle.
bool isNearlyStraight(const SCURVE& c) {
    int64_t d1 = distance((int64_t(c.anchor1.x) + c.anchor2.x) / 2, c.control.x);
    int64_t d2 = distance((int64_t(c.anchor1.y) + c.anchor2.y) / 2, c.control.y);
    return d1 + d2 - std::min(d1, d2) / 2 < 2;
}

bool outsideShortRange(int32_t v) {
    return v < -EdgeBuilder::kShortRange || v > EdgeBuilder::kShortRange;
}

}  // namespace

EdgeBuilder::EdgeBuilder(RenderHost& player, REdge** list)
    : version(player.contentVersion()),
      edgeList(list),
      keepWhole(player.capturingOutlines()),
      m_player(player) {}

void EdgeBuilder::addHalves(const SCURVE& first, const SCURVE& second) {
    if (++depth <= kMaxDepth) {
        addCurve(first);
        addCurve(second);
    }
    --depth;
}

void EdgeBuilder::addCurve(const SCURVE& source) {
    if (keepWhole) {
        pushEdge(source, 1);
        return;
    }
    // Splits work on the curve as it runs, so that the pieces keep its
    // direction; the edge is stored downwards.
    SCURVE c = source;
    bool upward = c.anchor2.y < c.anchor1.y;
    int32_t ymin = std::min(c.anchor1.y, c.anchor2.y);
    int32_t ymax = std::max(c.anchor1.y, c.anchor2.y);
    int64_t height = int64_t(ymax) - ymin;
    int64_t width = distance(c.anchor1.x, c.anchor2.x);
    SCURVE first, second;
    if (!c.isLine) {
        if (c.control.y < ymin || c.control.y > ymax) {
            int32_t nearest = c.control.y < ymin ? ymin : ymax;
            if (distance(c.control.y, nearest) > 2) {
                c.splitAt(extremumParameter(c.anchor1.y, c.control.y, c.anchor2.y), first, second);
                addHalves(first, second);
                return;
            }
            c.control.y = nearest;
        }
        if (height > kMaxCurveSize || (version >= 8 && width > kMaxCurveSize)) {
            c.splitHalf(first, second);
            addHalves(first, second);
            return;
        }
    } else if (version <= 12 && (height > kMaxShortLineSize || width > kMaxShortLineSize)) {
        c.splitHalf(first, second);
        addHalves(first, second);
        return;
    }
    if (ymin == ymax) {
        return;  // horizontal: bounds no row
    }
    if (version < 13 && !fitShortRange(c, upward)) {
        return;
    }
    if (upward) {
        c.reverse();
    }
    pushEdge(c, upward ? -1 : 1);
}

bool EdgeBuilder::fitShortRange(SCURVE& c, bool upward) {
    if (!outsideShortRange(c.anchor1.x) && !outsideShortRange(c.anchor1.y) &&
        !outsideShortRange(c.control.x) && !outsideShortRange(c.control.y) &&
        !outsideShortRange(c.anchor2.x) && !outsideShortRange(c.anchor2.y)) {
        return true;
    }
    SRECT bounds = c.bounds();
    if (bounds.ymax < kShortLimitLow || bounds.ymin > kShortLimitHigh) {
        return false;
    }
    int32_t border;
    if (bounds.xmax < kShortLimitLow) {
        border = kShortLimitLow;
    } else if (bounds.xmin > kShortLimitHigh) {
        border = kShortLimitHigh;
    } else {
        // Pieces small enough may fit; what still does not is dropped
        // rather than stored with wrapped coordinates.
        if (depth < kMaxDepth) {
            SCURVE first, second;
            c.splitHalf(first, second);
            addHalves(first, second);
        }
        return false;
    }
    SPOINT top{border, std::max(bounds.ymin, kShortLimitLow)};
    SPOINT bottom{border, std::min(bounds.ymax, kShortLimitHigh)};
    if (top.y >= bottom.y) {
        return false;
    }
    upward ? c.setLine(bottom, top) : c.setLine(top, bottom);
    return true;
}

void EdgeBuilder::pushEdge(const SCURVE& c, int16_t direction) {
    REdge* edge = m_player.edgeAllocator().allocate();
    if (!edge) {
        return;
    }
    edge->curve = c;
    edge->curve.isLine = c.isLine || isNearlyStraight(c) ? 1 : 0;
    edge->rule = fillRule;
    edge->dir = direction;
    edge->tag = tag;
    edge->colour1 = fill0;
    edge->colour2 = fill1;
    edge->next = *edgeList;
    *edgeList = edge;
}
