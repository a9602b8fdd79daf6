// What the row walks (ActiveEdges.cpp) and the cell walk (CellWalk.cpp)
// share, inline in both: an active edge stepped to its next row, a span
// added to the cells of a row that meets opaque solids only, and the
// crossing of an edge of such a row.
#pragma once

#include <algorithm>
#include <cstdint>

#include "display/geometry/FixedPoint.h"
#include "render/software/CoverageLanes.h"
#include "render/software/PixelCells.h"
#include "render/software/RActiveEdge.h"
#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"
#include "render/software/kernels/FloatRounding.h"

namespace edgewalk {

inline int32_t roundPosition(int64_t position) {
    return saturateToInt32((position + 32768) >> 16);
}

inline int32_t roundFloat(float value) {
    return roundFloatToInt32(value);
}

// Steps a curve's forward differences until its y reaches the target (or
// its steps run out). The fixed kinds scale their differences by 2^8,
// which `increment` takes off. Only the exact kinds read the last step
// point, so only they keep it. Stepped in locals: the record is written
// back once.
template <bool kKeepPrevious, typename Curve, typename Value, typename Increment>
[[gnu::always_inline]] inline void stepCurveTo(Curve& c, Value target, Increment increment) {
    Value x = c.x, y = c.y, dx = c.dx, dy = c.dy, px = x, py = y;
    const Value ddx = c.ddx, ddy = c.ddy;
    int32_t steps = c.steps;
    if (!(y < target && steps > 0)) {
        return;
    }
    do {
        px = x;
        py = y;
        x += increment(dx);
        y += increment(dy);
        dx += ddx;
        dy += ddy;
        steps--;
    } while (y < target && steps > 0);
    c.x = x;
    c.y = y;
    c.dx = dx;
    c.dy = dy;
    if constexpr (kKeepPrevious) {
        c.previousX = px;
        c.previousY = py;
    }
    c.steps = steps;
}

// The colour of a span whose stack is its opaque top alone.
inline SpanPixel opaqueTopColour(const void* fill) {
    return coverage::withOpaqueAlpha(static_cast<const RColor*>(fill)->colour);
}

// The list of fills inside, sorted top to bottom, without its bookkeeping.
[[gnu::always_inline]] inline void linkBelow(RColor*& top, RColor*& bottom, RColor* fill, RColor* above) {
    fill->listPrev = above;
    fill->listNext = above ? above->listNext : top;
    if (fill->listNext) {
        fill->listNext->listPrev = fill;
    } else {
        bottom = fill;
    }
    if (above) {
        above->listNext = fill;
    } else {
        top = fill;
    }
    fill->rememberedNeighbour = above;
}

[[gnu::always_inline]] inline void unlink(RColor*& top, RColor*& bottom, RColor* fill) {
    if (fill->listPrev) {
        fill->listPrev->listNext = fill->listNext;
    } else {
        top = fill->listNext;
    }
    if (fill->listNext) {
        fill->listNext->listPrev = fill->listPrev;
    } else {
        bottom = fill->listPrev;
    }
    fill->listNext = fill->listPrev = nullptr;
}

}  // namespace edgewalk

// Inlined into the row walk: it runs once per active edge per sub-row.
// The curves of anti-aliased rows, the kinds stepped most, are told apart
// before the table of kinds is looked at.
[[gnu::always_inline]] inline void Rasterizer::stepActiveEdge(RActiveEdge* a, int32_t row) {
    if (a->kind == kEdgeFloatCurve) {
        edgewalk::stepCurveTo<false>(a->floatCurve, float(row), [](float d) { return d; });
        a->x = edgewalk::roundFloat(a->floatCurve.x);
        return;
    }
    if (a->kind == kEdgeCurve) {
        edgewalk::stepCurveTo<false>(a->curve, int64_t(row) * 65536, [](int64_t d) { return d >> 8; });
        a->x = edgewalk::roundPosition(a->curve.x);
        return;
    }
    switch (a->kind) {
        case kEdgeLine:
            a->line.position = a->line.position + a->line.slope;
            a->x = edgewalk::roundPosition(a->line.position);
            return;
        case kEdgeFloatLine:
            a->x = edgewalk::roundFloat(a->floatLine.x0 +
                                        a->floatLine.slope * float(int64_t(row) - a->floatLine.y0));
            return;
        case kEdgeCurveExact: {
            auto& cv = a->curve;
            int64_t target = int64_t(row) * 65536;
            edgewalk::stepCurveTo<true>(cv, target, [](int64_t d) { return d >> 8; });
            int64_t x = cv.x;
            if (cv.y != cv.previousY && cv.y >= target && target >= cv.previousY) {
                // x where the chord between the last two step points meets
                // the row, the quotient rounded to nearest.
                int64_t numerator = (cv.x - cv.previousX) * (target - cv.previousY);
                int64_t denominator = cv.y - cv.previousY;
                int64_t quotient =
                    (2 * numerator + (numerator >= 0 ? denominator : -denominator)) / (2 * denominator);
                x = cv.previousX + saturateToInt32(quotient);
            }
            a->x = edgewalk::roundPosition(x);
            return;
        }
        case kEdgeFloatCurveExact: {
            auto& fc = a->floatCurve;
            float target = float(row);
            edgewalk::stepCurveTo<true>(fc, target, [](float d) { return d; });
            float x = fc.x;
            if (fc.y != fc.previousY && fc.y >= target && target >= fc.previousY) {
                x = fc.previousX + (fc.x - fc.previousX) * (target - fc.previousY) / (fc.y - fc.previousY);
            }
            a->x = edgewalk::roundFloat(x);
            return;
        }
    }
}

// Called straight from the walks of rows whose spans go into the cells: it
// runs for every span of such a row.
[[gnu::always_inline]] inline void Rasterizer::addSpanToCells(int32_t start, int32_t x, const RColor* top,
                                                              int32_t weight) {
    // As the span would be recorded and then resolved: clipped to the clip,
    // its top alone (or no fill) naming its stack. Spans of sub-rows alike
    // add up in the cells as their merged record would.
    int32_t from = std::clamp(start, m_clip.xmin, m_clip.xmax);
    int32_t to = std::clamp(x, m_clip.xmin, m_clip.xmax);
    if (from >= to) {
        return;
    }
    m_cells->addTopSpan(from - m_clip.xmin, to - m_clip.xmin, top, edgewalk::opaqueTopColour, weight,
                        m_aaShift);
}

// Inlined into the insertions: they run for every fill an edge brings in.
// The list is sorted by key, so the place is the last fill of a greater
// key, found from any listed fill: down from the remembered neighbour (or
// the top), and from the fill placed last, near which the fills of a pile
// an edge crosses at once mostly go. When that one lies below the place,
// a walk up from it races the walk down, and the first to arrive ends
// both: a deep list whose remembered neighbours are gone (piles of
// overlapping shapes) is not walked from its top for every fill.
[[gnu::always_inline]] inline RColor* Rasterizer::placeOf(RColor* fill) const {
    uint32_t key = fill->orderKey;
    RColor* above = nullptr;  // the fill goes right below this one (null: on top)
    RColor* near = m_lastPlaced;
    m_lastPlaced = fill;
    if (m_colourBottom && key <= m_colourBottom->orderKey) {
        above = m_colourBottom;
    } else if (m_colourTop && m_colourTop->orderKey > key) {
        RColor* neighbour = fill->rememberedNeighbour;
        RColor* at =
            neighbour && neighbour->insideCount && neighbour->orderKey > key ? neighbour : m_colourTop;
        const bool nearListed = near && near != fill && (near == m_colourTop || near->listPrev);
        if (nearListed && near->orderKey > key) {
            if (near->orderKey < at->orderKey) {
                at = near;
            }
        } else if (nearListed) {
            // near->listPrev exists: the top's key is greater than this one.
            RColor* up = near;
            while (at->listNext && at->listNext->orderKey > key) {
                if (up->listPrev->orderKey > key) {
                    return up->listPrev;
                }
                at = at->listNext;
                up = up->listPrev;
            }
            return at;
        }
        while (at->listNext && at->listNext->orderKey > key) {
            at = at->listNext;
        }
        above = at;
    }
    return above;
}

// Inlined into the row walks. Every fill the row meets is an opaque solid:
// a change shows only at the top of the list, and neither the stack key
// nor the topmost opaque fill is looked at (spans into the cells name no
// stacks). The rules count as countCrossing has them. `flush()` closes the
// span under the top before the change.
template <typename Flush>
[[gnu::always_inline]] inline void Rasterizer::crossOpaqueSolidEdge(RActiveEdge* a, Flush flush) {
    RColor* fill = a->colour1;
    if (a->rule == kRuleWinding) {
        uint8_t inside = uint8_t(fill->insideCount + a->dir);
        if (!inside == !fill->insideCount) {
            fill->insideCount = inside;  // in before and after, or out
            return;
        }
        enterOrLeaveOpaqueSolid(fill, inside, flush);
        return;
    }
    enterOrLeaveOpaqueSolid(fill, !fill->insideCount, flush);
    if (a->rule == kRuleTwoSided && a->colour2) {
        enterOrLeaveOpaqueSolid(a->colour2, !a->colour2->insideCount, flush);
    }
}

// `inside`: the fill's new count, which brings it in (not 0) or takes it
// out (0).
template <typename Flush>
[[gnu::always_inline]] inline void Rasterizer::enterOrLeaveOpaqueSolid(RColor* fill, uint8_t inside,
                                                                       Flush flush) {
    if (inside) {
        RColor* above = placeOf(fill);
        if (!above) {
            flush();
        }
        edgewalk::linkBelow(m_colourTop, m_colourBottom, fill, above);
    } else {
        if (!fill->listPrev) {
            flush();
        }
        edgewalk::unlink(m_colourTop, m_colourBottom, fill);
    }
    fill->insideCount = inside;
}
