// The cell walk: the sub-rows of a pixel row whose spans go into the
// cells, stepped and walked together while their edges keep one order.
#include <algorithm>
#include <bit>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

#include "render/software/ActiveEdgeWalk.h"
#include "render/software/PixelCells.h"
#include "render/software/RActiveEdge.h"
#include "render/software/Rasterizer.h"
#include "render/software/WideCurveSteps.h"
#include "render/software/kernels/FloatRounding.h"
#include "render/software/kernels/WideKernels.h"

namespace {

using edgewalk::roundFloat;
using edgewalk::roundPosition;

// The same stepping through the `count` rows after the current one, as
// stepCurveTo<false> called for each in turn: the x of each, rounded, into
// xs[stride], xs[2 * stride] ...
template <typename Curve, typename Target, typename Increment, typename Round>
[[gnu::always_inline]] inline void stepCurveThroughRows(Curve& c, int32_t count, Target target,
                                                        Increment increment, Round round, int32_t* xs,
                                                        size_t stride) {
    auto x = c.x, y = c.y, dx = c.dx, dy = c.dy;
    const auto ddx = c.ddx, ddy = c.ddy;
    int32_t steps = c.steps;
    for (int32_t k = 1; k <= count; k++) {
        const auto t = target(k);
        while (y < t && steps > 0) {
            x += increment(dx);
            y += increment(dy);
            dx += ddx;
            dy += ddy;
            steps--;
        }
        xs[size_t(k) * stride] = round(x);
    }
    c.x = x;
    c.y = y;
    c.dx = dx;
    c.dy = dy;
    c.steps = steps;
}

#if defined(__SSE2__)
// Four float curves stepped as stepCurveThroughRows steps each: a lane
// whose y has reached the row, or whose steps have run out, stays. Curve
// i's x on row k goes to xs[i * stride + k].
void stepFourFloatCurves(RActiveEdge* const* four, int32_t y, int32_t count, int32_t* xs, size_t stride) {
    for (int i = 0; i < 4; i++) {
        xs[size_t(i) * stride] = four[i]->x;
    }
    __m128 x = _mm_loadu_ps(&four[0]->floatCurve.x);  // x, y, dx, dy of each
    __m128 ys = _mm_loadu_ps(&four[1]->floatCurve.x);
    __m128 dx = _mm_loadu_ps(&four[2]->floatCurve.x);
    __m128 dy = _mm_loadu_ps(&four[3]->floatCurve.x);
    _MM_TRANSPOSE4_PS(x, ys, dx, dy);
    auto secondDifferences = [&](int i) {
        return _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(&four[i]->floatCurve.ddx)));
    };
    __m128 low = _mm_unpacklo_ps(secondDifferences(0), secondDifferences(1));
    __m128 high = _mm_unpacklo_ps(secondDifferences(2), secondDifferences(3));
    const __m128 ddx = _mm_movelh_ps(low, high), ddy = _mm_movehl_ps(high, low);
    __m128i steps = _mm_setr_epi32(four[0]->floatCurve.steps, four[1]->floatCurve.steps,
                                   four[2]->floatCurve.steps, four[3]->floatCurve.steps);
    const __m128i zero = _mm_setzero_si128(), outOfRange = _mm_set1_epi32(INT32_MIN);
    for (int32_t k = 1; k <= count; k++) {
        const __m128 target = _mm_set1_ps(float(y + k));
        auto live = [&] {
            return _mm_and_ps(_mm_cmplt_ps(ys, target), _mm_castsi128_ps(_mm_cmpgt_epi32(steps, zero)));
        };
        // A lane that does not step adds zeros: its values stay as they are
        // (but for the sign of a zero, which neither the rounding nor the
        // comparison tells).
        auto step = [&](__m128 mask) {
            x = _mm_add_ps(x, _mm_and_ps(mask, dx));
            ys = _mm_add_ps(ys, _mm_and_ps(mask, dy));
            dx = _mm_add_ps(dx, _mm_and_ps(mask, ddx));
            dy = _mm_add_ps(dy, _mm_and_ps(mask, ddy));
            steps = _mm_add_epi32(steps, _mm_castps_si128(mask));  // stepping lanes are all ones: −1
        };
        // A curve takes two steps a row on average: the first two are taken
        // without asking whether any lane still goes on, sparing a branch
        // that goes either way.
        step(live());
        step(live());
        for (__m128 mask = live(); _mm_movemask_ps(mask); mask = live()) {
            step(mask);
        }
        __m128i rounded = _mm_cvtps_epi32(x);
        alignas(16) int32_t lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), rounded);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(rounded, outOfRange))) [[unlikely]] {
            alignas(16) float values[4];
            _mm_store_ps(values, x);
            for (int i = 0; i < 4; i++) {
                lanes[i] = roundFloatToInt32(values[i]);
            }
        }
        for (int i = 0; i < 4; i++) {
            xs[size_t(i) * stride + size_t(k)] = lanes[i];
        }
    }
    _MM_TRANSPOSE4_PS(x, ys, dx, dy);
    alignas(16) int32_t stepsLeft[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(stepsLeft), steps);
    const __m128 states[4] = {x, ys, dx, dy};
    for (int i = 0; i < 4; i++) {
        _mm_storeu_ps(&four[i]->floatCurve.x, states[i]);
        four[i]->floatCurve.steps = stepsLeft[i];
        four[i]->x = xs[size_t(i) * stride + size_t(count)];
    }
}
#endif

#if defined(__SSE2__)
// A float line's x on the rows y + 1 to y + count into xs[1 .. count], four
// rows at a time, each as stepActiveEdge has it: the row's distance from
// the line's first row, converted, times the slope, plus the line's x
// there, rounded. The lanes past `count` up to the next four are written
// too. False, with nothing written, where a distance does not fit 32 bits
// (converted from 64 bits, it could round otherwise).
bool floatLineThroughRows(const RActiveEdge& a, int32_t y, int32_t count, int32_t* xs) {
    const int64_t first = int64_t(y) + 1 - a.floatLine.y0, last = int64_t(y) + count - a.floatLine.y0;
    if (first < INT32_MIN || last > INT32_MAX - 3) {
        return false;
    }
    const __m128 x0 = _mm_set1_ps(a.floatLine.x0), slope = _mm_set1_ps(a.floatLine.slope);
    const __m128i outOfRange = _mm_set1_epi32(INT32_MIN), four = _mm_set1_epi32(4);
    __m128i distance = _mm_add_epi32(_mm_set1_epi32(int32_t(first)), _mm_setr_epi32(0, 1, 2, 3));
    for (int32_t k = 1; k <= count; k += 4) {
        const __m128 x = _mm_add_ps(x0, _mm_mul_ps(slope, _mm_cvtepi32_ps(distance)));
        __m128i rounded = _mm_cvtps_epi32(x);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(rounded, outOfRange))) [[unlikely]] {
            alignas(16) float values[4];
            alignas(16) int32_t lanes[4];
            _mm_store_ps(values, x);
            for (int i = 0; i < 4; i++) {
                lanes[i] = roundFloatToInt32(values[i]);
            }
            rounded = _mm_load_si128(reinterpret_cast<const __m128i*>(lanes));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(xs + k), rounded);
        distance = _mm_add_epi32(distance, four);
    }
    return true;
}
#endif

// Bit k − 1 set where, on sub-row k (1 to `count`), some edge's x lies
// below the x of the edge before it: edge e's x on sub-row k at
// rows[e * stride + k], read four sub-rows at a time.
#if defined(__SSE2__)
template <int kChunks>
uint32_t inversionsInChunks(const int32_t* rows, size_t edges, size_t stride) {
    // The chunks' findings stay in registers through the edges.
    __m128i found[kChunks];
    for (int c = 0; c < kChunks; c++) {
        found[c] = _mm_setzero_si128();
    }
    for (size_t i = 1; i < edges; i++) {
        const int32_t* at = rows + i * stride + 1;
#pragma GCC unroll 4
        for (int c = 0; c < kChunks; c++) {
            __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 4 * c));
            __m128i previous = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at - stride + 4 * c));
            found[c] = _mm_or_si128(found[c], _mm_cmplt_epi32(x, previous));
        }
    }
    uint32_t bits = 0;
    for (int c = 0; c < kChunks; c++) {
        bits |= uint32_t(_mm_movemask_ps(_mm_castsi128_ps(found[c]))) << (4 * c);
    }
    return bits;
}
#endif

uint32_t subRowsOutOfOrder(const int32_t* rows, size_t edges, size_t stride, int32_t count) {
    uint32_t bits = 0;
#if defined(__SSE2__)
    switch ((count + 3) / 4) {
        case 1:
            bits = inversionsInChunks<1>(rows, edges, stride);
            break;
        case 2:
            bits = inversionsInChunks<2>(rows, edges, stride);
            break;
        case 3:
            bits = inversionsInChunks<3>(rows, edges, stride);
            break;
        default:
            bits = inversionsInChunks<4>(rows, edges, stride);
            break;
    }
#else
    for (int32_t k = 1; k <= count; k++) {
        for (size_t i = 1; i < edges; i++) {
            if (rows[i * stride + size_t(k)] < rows[(i - 1) * stride + size_t(k)]) {
                bits |= 1u << (k - 1);
                break;
            }
        }
    }
#endif
    return bits & ((1u << count) - 1);
}

}  // namespace

// The sub-rows of a pixel row whose spans go into the cells, up to the
// next one where an edge enters or leaves, mostly cross their edges in one
// order: then each of them meets the same fills in the same order, and
// only where it meets them differs. The edges are stepped through those
// sub-rows each in one go, the fills are walked once, and each sub-row's
// spans go into the cells as its own walk would have put them. Where the
// edges come out of order on a sub-row, the sub-rows before it are walked
// so, and that one as usual. Answers whether it walked any; their count
// is left in m_subRowWeight, for the pass to move on by.
bool Rasterizer::walkCellSubRows(int32_t y) {
    size_t edges = size_t(m_edgeClassCount[0]) + size_t(m_edgeClassCount[1]) + size_t(m_edgeClassCount[2]);
    if (edges == 0) {
        return false;
    }
    // Edges that cross within the pixel row send it back to the sub-row
    // walks, after stepping every edge through it for nothing. Where that
    // keeps happening (many edges crossing one another), the walk is
    // tried again only after skipping 1, 3, 7, 15, then 31 pixel rows, as
    // the misses in a row grow.
    if (y < m_cellWalkRetryRow) {
        return false;
    }
    // Edge e's x on sub-row y + k at rows[e * kRowStride + k], in list
    // order; at k = count, on the sub-row after the walked ones. The rows
    // leave room to be read four at a time.
    constexpr size_t kRowStride = kMaxCellSubRows + 4;
    try {
        // One row more for the end of a span left open past the last edge.
        if (m_cellRowX.size() < (edges + 1) * kRowStride) {
            m_cellRowX.resize((edges + 1) * kRowStride);
        }
        if (m_cellRowSteps.size() < edges) {
            m_cellRowSteps.resize(edges);
        }
        if (m_cellChanges.size() < 2 * edges + 1) {
            m_cellChanges.resize(2 * edges + 1);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    int32_t firstEdgeEnd = INT32_MAX;
    for (const RActiveEdge* a = m_activeEdges; a; a = a->next) {
        firstEdgeEnd = std::min(firstEdgeEnd, a->yEnd);
    }
    int32_t end = std::min((y | (m_aa - 1)) + 1, firstEdgeEnd);
    for (int32_t r = y + 1; r < end; r++) {
        int32_t index = r - m_clip.ymin;
        if (index >= 0 && size_t(index) < m_buckets.size() && m_buckets[size_t(index)]) {
            end = r;
        }
    }
    int32_t count = end - y;
    if (count < 2) {
        return false;
    }
    RActiveEdgeSteps* kept = m_cellRowSteps.data();
    for (const RActiveEdge* a = m_activeEdges; a; a = a->next, kept++) {
        kept->save(*a);
    }
    int32_t* rows = m_cellRowX.data();
    // An edge that ends on the last row is stepped to it all the same: it
    // leaves the list before its x there is looked at.
    auto stepThrough = [&](RActiveEdge* a, int32_t* xs, int32_t through) {
        xs[0] = a->x;
        if (a->kind == kEdgeFloatCurve) {
            stepCurveThroughRows(
                a->floatCurve, through, [y](int32_t k) { return float(y + k); }, [](float d) { return d; },
                [](float x) { return roundFloat(x); }, xs, 1);
        } else if (a->kind == kEdgeCurve) {
            stepCurveThroughRows(
                a->curve, through, [y](int32_t k) { return int64_t(y + k) * 65536; },
                [](int64_t d) { return d >> 8; }, [](int64_t x) { return roundPosition(x); }, xs, 1);
        } else {
#if defined(__SSE2__)
            if (a->kind == kEdgeFloatLine && floatLineThroughRows(*a, y, through, xs)) {
                a->x = xs[through];
                return;
            }
#endif
            for (int32_t k = 1; k <= through; k++) {
                if (a->kind != kEdgeVertical) {
                    stepActiveEdge(a, y + k);
                }
                xs[k] = a->x;
            }
        }
        a->x = xs[through];
    };
#if defined(TILERUNNER_WIDE_CURVE_STEPS)
    const int runLimit = wideKernelsAvailable() ? 16 : 4;
#elif defined(__SSE2__)
    const int runLimit = 4;
#endif
    auto stepAll = [&](int32_t through) {
        size_t e = 0;
        for (RActiveEdge* a = m_activeEdges; a;) {
#if defined(__SSE2__)
            // The float curves that follow in the list, up to sixteen.
            RActiveEdge* curves[16];
            int run = 0;
            for (RActiveEdge* b = a; b && run < runLimit && b->kind == kEdgeFloatCurve; b = b->next) {
                curves[run++] = b;
            }
#if defined(TILERUNNER_WIDE_CURVE_STEPS)
            if (run == 16) {
                stepSixteenFloatCurves(curves, y, through, rows + e * kRowStride, kRowStride);
                a = curves[15]->next;
                e += 16;
                continue;
            }
            if (run >= 8) {
                stepEightFloatCurves(curves, y, through, rows + e * kRowStride, kRowStride);
                a = curves[7]->next;
                e += 8;
                continue;
            }
#endif
            if (run >= 4) {
                stepFourFloatCurves(curves, y, through, rows + e * kRowStride, kRowStride);
                a = curves[3]->next;
                e += 4;
                continue;
            }
#endif
            stepThrough(a, rows + e * kRowStride, through);
            a = a->next;
            e++;
        }
    };
    stepAll(count);
    // The first sub-row where an edge comes before the edge it follows.
    uint32_t inversions = subRowsOutOfOrder(rows, edges, kRowStride, count);
    int32_t outOfOrder = count;
    if (inversions & ((1u << (count - 1)) - 1)) {
        outOfOrder = 1 + std::countr_zero(inversions);
    }
    if (outOfOrder < count) {
        // Back to the states before, and through the sub-rows in order only
        // (one alone is walked as usual).
        kept = m_cellRowSteps.data();
        for (RActiveEdge* a = m_activeEdges; a; a = a->next, kept++) {
            kept->restore(*a);
        }
        if (outOfOrder < 2) {
            m_cellWalkMisses = std::min(m_cellWalkMisses + 1, 5);
            m_cellWalkRetryRow = (y | (m_aa - 1)) + 1 + (((1 << m_cellWalkMisses) - 1) << m_aaShift);
            return false;
        }
        count = outOfOrder;
        stepAll(count);
    }
    m_cellWalkMisses = 0;
    m_subRowWeight = count;
    startSubRowSpans();
    size_t changes = noteCellChanges();
    if (changes > 0 && size_t(m_cellChanges[changes - 1].edge) == edges) {
        std::fill_n(rows + edges * kRowStride, kRowStride, m_clip.xmax);
    }
    // Where each span covers some of the clip on every sub-row or on none
    // (as the background's first, at its left), every sub-row meets the
    // same tops, and the cells take the ends of the spans that do, span by
    // span; else each sub-row's spans go in as its own walk adds them.
    bool alike = changes > 0;
    if (alike) {
        try {
            m_cellEnds.resize(changes * kMaxCellSubRows);
            m_cellTops.resize(changes);
        } catch (const std::bad_alloc&) {
            alike = false;
        }
    }
    size_t spans = 0;
    // The first span starts at 0 on every sub-row.
    static constexpr int32_t kNoStarts[kMaxCellSubRows] = {};
    const uint32_t every = (1u << count) - 1;
#if defined(__SSE2__)
    const __m128i low = _mm_set1_epi32(m_clip.xmin), high = _mm_set1_epi32(m_clip.xmax);
    auto select = [](__m128i mask, __m128i a, __m128i b) {
        return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
    };
#endif
    for (size_t i = 0; i < changes && alike; i++) {
        const int32_t* x = rows + size_t(m_cellChanges[i].edge) * kRowStride;
        int32_t* ends = m_cellEnds.data() + spans * kMaxCellSubRows;
        const int32_t* starts = spans > 0 ? ends - kMaxCellSubRows : kNoStarts;
        uint32_t covering = 0;  // the sub-rows where the span covers some of the clip
#if defined(__SSE2__)
        for (int32_t k = 0; k < count; k += 4) {
            __m128i end = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + k));
            end = select(_mm_cmpgt_epi32(low, end), low, end);
            end = select(_mm_cmpgt_epi32(end, high), high, end);
            end = _mm_sub_epi32(end, low);
            __m128i start = _mm_loadu_si128(reinterpret_cast<const __m128i*>(starts + k));
            covering |= uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(end, start)))) << k;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(ends + k), end);
        }
#else
        for (int32_t k = 0; k < count; k++) {
            int32_t end = std::clamp(x[k], m_clip.xmin, m_clip.xmax) - m_clip.xmin;
            covering |= uint32_t(end > starts[k]) << k;
            ends[k] = end;
        }
#endif
        covering &= every;
        bool all = covering == every, some = covering != 0;
        if (all) {
            m_cellTops[spans++] = m_cellChanges[i].top;
        } else if (some) {
            alike = false;
        }
    }
    if (alike) {
        if (spans > 0) {
            m_cells->addAlikeTopRows(m_cellEnds.data(), kMaxCellSubRows, m_cellTops.data(), spans, count,
                                     edgewalk::opaqueTopColour, m_aaShift);
        }
    } else {
        for (int32_t k = 0; k < count; k++) {
            int32_t start = m_clip.xmin;
            for (size_t i = 0; i < changes; i++) {
                const CellChange& change = m_cellChanges[i];
                int32_t x = rows[size_t(change.edge) * kRowStride + size_t(k)];
                addSpanToCells(start, x, change.top, 1);
                start = x;
            }
        }
    }
    // As the last sub-row's walk leaves them: stepped to the next sub-row,
    // or out of the list where they end. Where none ends, the rows tell
    // whether the list needs sorting (on a sub-row cut short, it does).
    if (int64_t(y) + count < firstEdgeEnd) {
        if (inversions >> (count - 1) & 1) {
            m_needsSort = true;
        }
        return true;
    }
    for (RActiveEdge* a = m_activeEdges; a;) {
        RActiveEdge* next = a->next;
        if (int64_t(y) + count < a->yEnd) {
            if (a->prev && a->x < a->prev->x) {
                m_needsSort = true;
            }
        } else {
            removeActiveEdge(a);
        }
        a = next;
    }
    return true;
}
