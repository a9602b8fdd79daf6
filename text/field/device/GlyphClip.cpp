#include "text/field/device/GlyphClip.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "display/geometry/Matrix.h"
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

// The parameters (16.16) strictly inside the curve, in increasing order,
// where a quadratic with these values at its anchors and control is 0.
int crossings(double p0, double p1, double p2, int32_t out[2]) {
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
    int found = 0;
    for (int i = 0; i < count; i++) {
        const int32_t t = int32_t(std::lround(roots[i] * kOne));
        if (t > 0 && t < kOne && (found == 0 || t != out[0]))
            out[found++] = t;
    }
    if (found == 2 && out[1] < out[0])
        std::swap(out[0], out[1]);
    return found;
}

// The first parameter (16.16) inside the curve where the axis coordinate
// crosses `value`; 0 when there is none.
int32_t firstCrossing(const SCURVE& c, bool vertical, int32_t value) {
    int32_t t[2];
    const double v = double(value);
    return crossings(pointAxis(c.anchor1, vertical) - v, pointAxis(c.control, vertical) - v,
                     pointAxis(c.anchor2, vertical) - v, t) > 0
               ? t[0]
               : 0;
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
        add(piece);
    }

public:
    // A piece of the model edge: flat ones cover no row and go; one that
    // runs upwards is turned round (and its winding with it).
    void add(const SCURVE& piece) {
        if (piece.anchor1.y == piece.anchor2.y)
            return;
        REdge* edge = m_allocator.allocate();
        if (edge == nullptr)
            return;
        *edge = m_model;
        edge->next = nullptr;
        edge->bucketNext = nullptr;
        edge->curve = piece;
        if (piece.anchor1.y > piece.anchor2.y) {
            std::swap(edge->curve.anchor1, edge->curve.anchor2);
            edge->dir = int16_t(-edge->dir);
        }
        *m_tail = edge;
        m_tail = &edge->next;
    }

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

// The edges from the head of `list` up to `stop` that `keep` refuses are
// replaced by the pieces `cut` makes of them.
template <class Keep, class Cut>
void replaceEdges(REdge** list, REdge* stop, const SRECT& clip, EdgeAllocator& allocator, Keep&& keep,
                  Cut&& cut) {
    REdge** link = list;
    while (*link != stop) {
        REdge* edge = *link;
        if (keep(edge->curve)) {
            link = &edge->next;
            continue;
        }
        // The pieces take the edge's place in the list.
        REdge* pieces = nullptr;
        EdgePieces made(*edge, clip, allocator, &pieces);
        cut(edge->curve, made);
        REdge* rest = edge->next;
        if (pieces != nullptr) {
            *made.tail() = rest;
            *link = pieces;
            link = made.tail();
        } else {
            *link = rest;
        }
        edge->next = nullptr;
        allocator.freeChain(edge);
    }
}

// A side of the view that is not level; the points where f > 0 lie
// beyond it.
struct ViewSide {
    SPOINT u;
    SPOINT v;
    double sign;
    double f(const SPOINT& p) const {
        return sign * ((double(v.x) - u.x) * (double(p.y) - u.y) - (double(v.y) - u.y) * (double(p.x) - u.x));
    }
    // The point of the side's line in the same row: rows keep their
    // crossings (a level edge, which crosses none, is never in the list).
    SPOINT onSide(const SPOINT& p) const {
        const double x = u.x + (double(p.y) - u.y) * (double(v.x) - u.x) / (double(v.y) - u.y);
        constexpr double kFar = 1 << 29;
        return {int32_t(std::lround(std::clamp(x, -kFar, kFar))), p.y};
    }
};

// The side from u to v, beyond it away from the centre.
ViewSide sideOf(SPOINT u, SPOINT v, double centreX, double centreY) {
    ViewSide side{u, v, 1};
    const double centre = (double(v.x) - u.x) * (centreY - u.y) - (double(v.y) - u.y) * (centreX - u.x);
    side.sign = centre > 0 ? -1 : 1;
    return side;
}

// A part beyond the side becomes the straight piece of the side between
// the rows of its ends: it crosses those rows as the part did, at the side.
void clipToSide(REdge** list, REdge* stop, const ViewSide& side, EdgeAllocator& allocator) {
    const SRECT unused{};
    replaceEdges(
        list, stop, unused, allocator,
        [&](const SCURVE& c) {
            return side.f(c.anchor1) <= 0 && side.f(c.control) <= 0 && side.f(c.anchor2) <= 0;
        },
        [&](const SCURVE& curve, EdgePieces& pieces) {
            int32_t t[2];
            const int count =
                crossings(side.f(curve.anchor1), side.f(curve.control), side.f(curve.anchor2), t);
            SCURVE rest = curve;
            int32_t done = 0;  // of the whole curve, 16.16
            for (int i = 0; i <= count; i++) {
                SCURVE piece = rest;
                if (i < count) {
                    // The crossing as a parameter of what is left.
                    const int32_t local = int32_t((int64_t(t[i] - done) << 16) / (kOne - done));
                    rest.splitAt(local, piece, rest);
                    done = t[i];
                }
                const SPOINT middle = doubledMiddle(piece);
                if (side.f({middle.x / 2, middle.y / 2}) <= 0) {
                    pieces.add(piece);
                } else {
                    // Split points stay where the neighbouring piece ends;
                    // the curve's own ends move as its neighbours' do.
                    const auto beyond = [&](const SPOINT& p) { return side.f(p) > 0 ? side.onSide(p) : p; };
                    SCURVE flat;
                    flat.setLine(i == 0 ? beyond(piece.anchor1) : piece.anchor1,
                                 i == count ? beyond(piece.anchor2) : piece.anchor2);
                    pieces.add(flat);
                }
            }
        });
}

}  // namespace

void clipEdgesToRect(REdge** list, REdge* stop, const SRECT& clip, EdgeAllocator& allocator) {
    replaceEdges(
        list, stop, clip, allocator, [&](const SCURVE& c) { return inside(c, clip); },
        [](const SCURVE& curve, EdgePieces& pieces) { pieces.addClippedInY(curve, 0); });
}

void clipEdgesToView(REdge** list, REdge* stop, const SRECT& view, const MATRIX& toTarget,
                     EdgeAllocator& allocator) {
    if (!toTarget.isNonAxisAligned()) {
        SRECT clip;
        toTarget.transformRect(view, clip);
        clipEdgesToRect(list, stop, clip, allocator);
        return;
    }
    SPOINT p0;
    SPOINT p1;
    SPOINT p2;
    toTarget.transformRectCorners(view, p0, p1, p2);
    const SPOINT p3{p1.x + p2.x - p0.x, p1.y + p2.y - p0.y};
    const double area =
        (double(p1.x) - p0.x) * (double(p2.y) - p0.y) - (double(p1.y) - p0.y) * (double(p2.x) - p0.x);
    if (area == 0) {
        // Nothing of the view is left to show through.
        REdge** link = list;
        while (*link != stop)
            link = &(*link)->next;
        if (link == list)
            return;
        REdge* dropped = *list;
        *link = nullptr;
        *list = stop;
        allocator.freeChain(dropped);
        return;
    }
    // Rows above and below the view go first; the level sides are then done.
    const SRECT bounds{std::min({p0.x, p1.x, p2.x, p3.x}), std::max({p0.x, p1.x, p2.x, p3.x}),
                       std::min({p0.y, p1.y, p2.y, p3.y}), std::max({p0.y, p1.y, p2.y, p3.y})};
    clipEdgesToRect(list, stop, bounds, allocator);
    const double centreX = (double(p0.x) + p3.x) / 2;
    const double centreY = (double(p0.y) + p3.y) / 2;
    for (const auto& [u, v] : {std::pair{p0, p1}, std::pair{p1, p3}, std::pair{p3, p2}, std::pair{p2, p0}}) {
        if (u.y != v.y)
            clipToSide(list, stop, sideOf(u, v, centreX, centreY), allocator);
    }
}
