#include "text/field/device/GlyphClip.h"

#include <algorithm>
#include <cmath>

#include "render/software/EdgeAllocator.h"
#include "render/software/REdge.h"

namespace {

constexpr int32_t kOne = 0x10000;  // t = 1 in 16.16
// Splits of one edge go no deeper: rounding at the split points can leave
// a crossing a sub-pixel away.
constexpr int kMaxSplitDepth = 4;

int32_t pointAxis(const SPOINT& p, bool vertical) {
    return vertical ? p.y : p.x;
}

// The first parameter (16.16) inside the curve where the axis coordinate
// crosses `value`; 0 when there is none.
int32_t firstCrossing(const SCURVE& c, bool vertical, int32_t value) {
    const double p0 = pointAxis(c.anchor1, vertical) - double(value);
    const double p1 = pointAxis(c.control, vertical) - double(value);
    const double p2 = pointAxis(c.anchor2, vertical) - double(value);
    const double a = p0 - 2 * p1 + p2;
    const double b = 2 * (p1 - p0);
    double roots[2];
    int count = 0;
    if (std::fabs(a) < 1e-9) {
        if (b != 0)
            roots[count++] = -p0 / b;
    } else {
        const double discriminant = b * b - 4 * a * p0;
        if (discriminant >= 0) {
            const double s = std::sqrt(discriminant);
            roots[count++] = (-b - s) / (2 * a);
            roots[count++] = (-b + s) / (2 * a);
        }
    }
    int32_t first = 0;
    for (int i = 0; i < count; i++) {
        const int32_t t = int32_t(std::lround(roots[i] * kOne));
        if (t > 0 && t < kOne && (first == 0 || t < first))
            first = t;
    }
    return first;
}

// The point at t = 1/2 of the curve, doubled (so it stays whole).
SPOINT doubledMiddle(const SCURVE& c) {
    return {(c.anchor1.x + 2 * c.control.x + c.anchor2.x) / 2,
            (c.anchor1.y + 2 * c.control.y + c.anchor2.y) / 2};
}

SPOINT clamped(SPOINT p, const SRECT& clip) {
    return {std::clamp(p.x, clip.xmin, clip.xmax), std::clamp(p.y, clip.ymin, clip.ymax)};
}

// Collects the pieces of one edge as new records on an output chain.
class EdgePieces {
public:
    EdgePieces(const REdge& model, const SRECT& clip, EdgeAllocator& allocator, REdge** tail)
        : m_model(model), m_clip(clip), m_allocator(allocator), m_tail(tail) {}

    // Rows above and below the rectangle go; what is left is cut beside it.
    void addClippedInY(const SCURVE& curve, int depth) {
        if (curve.anchor2.y <= m_clip.ymin || curve.anchor1.y >= m_clip.ymax)
            return;
        if (!splitAtSide(curve, true, depth, &EdgePieces::addClippedInY))
            addClippedInX(curve, 0);
    }

private:
    // Splits the curve where it first crosses a side of the rectangle along
    // the axis and hands both halves to `next`; false when it crosses none.
    bool splitAtSide(const SCURVE& curve, bool vertical, int depth,
                     void (EdgePieces::*next)(const SCURVE&, int)) {
        if (depth >= kMaxSplitDepth)
            return false;
        for (int32_t bound : {vertical ? m_clip.ymin : m_clip.xmin, vertical ? m_clip.ymax : m_clip.xmax}) {
            if (const int32_t t = firstCrossing(curve, vertical, bound); t != 0) {
                SCURVE first;
                SCURVE second;
                curve.splitAt(t, first, second);
                (this->*next)(first, depth + 1);
                (this->*next)(second, depth + 1);
                return true;
            }
        }
        return false;
    }

    void addClippedInX(const SCURVE& curve, int depth) {
        if (splitAtSide(curve, false, depth, &EdgePieces::addClippedInX))
            return;
        const int32_t middle = doubledMiddle(curve).x;
        SCURVE piece;
        if (middle < 2 * m_clip.xmin || middle > 2 * m_clip.xmax) {
            // Beside the rectangle: the same rows along its side.
            const int32_t side = middle < 2 * m_clip.xmin ? m_clip.xmin : m_clip.xmax;
            piece.setLine(clamped({side, curve.anchor1.y}, m_clip), clamped({side, curve.anchor2.y}, m_clip));
        } else {
            piece = {clamped(curve.anchor1, m_clip), clamped(curve.control, m_clip),
                     clamped(curve.anchor2, m_clip), curve.isLine};
        }
        if (piece.anchor1.y == piece.anchor2.y)
            return;
        REdge* edge = m_allocator.allocate();
        if (edge == nullptr)
            return;
        *edge = m_model;
        edge->next = nullptr;
        edge->bucketNext = nullptr;
        edge->curve = piece;
        *m_tail = edge;
        m_tail = &edge->next;
    }

public:
    REdge** tail() const { return m_tail; }

private:
    const REdge& m_model;
    const SRECT& m_clip;
    EdgeAllocator& m_allocator;
    REdge** m_tail;
};

bool inside(const SCURVE& c, const SRECT& clip) {
    const SRECT hull = c.hullBounds();
    return hull.xmin >= clip.xmin && hull.xmax <= clip.xmax && hull.ymin >= clip.ymin &&
           hull.ymax <= clip.ymax;
}

}  // namespace

void clipEdgesToRect(REdge** list, REdge* stop, const SRECT& clip, EdgeAllocator& allocator) {
    REdge** link = list;
    while (*link != stop) {
        REdge* edge = *link;
        if (inside(edge->curve, clip)) {
            link = &edge->next;
            continue;
        }
        // The pieces take the edge's place in the list.
        REdge* pieces = nullptr;
        EdgePieces cut(*edge, clip, allocator, &pieces);
        cut.addClippedInY(edge->curve, 0);
        REdge* rest = edge->next;
        if (pieces != nullptr) {
            *cut.tail() = rest;
            *link = pieces;
            link = cut.tail();
        } else {
            *link = rest;
        }
        edge->next = nullptr;
        allocator.freeChain(edge);
    }
}
