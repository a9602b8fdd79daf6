// The cell walk: the sub-rows of a pixel row whose spans go into the
// cells, stepped and walked together; where edges cross one another within
// them, in clusters (CellClusters.cpp).
#include <algorithm>
#include <bit>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

#include "render/software/ActiveEdgeWalk.h"
#include "render/software/ApartEdges.h"
#include "render/software/PixelCells.h"
#include "render/software/RActiveEdge.h"
#include "render/software/Rasterizer.h"
#include "render/software/SubRowLanes.h"
#include "render/software/WideApartEdges.h"
#include "render/software/WideCurveSteps.h"
#include "render/software/kernels/FloatRounding.h"
#include "render/software/kernels/WideKernels.h"

namespace {

using edgewalk::roundFloat;
using edgewalk::roundPosition;

constexpr size_t kMaxReach = kApartReach;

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
// A float line's x on the rows y + from to y + count into xs[from ..
// count], four rows at a time, each as stepActiveEdge has it: the row's
// distance from the line's first row, converted, times the slope, plus the
// line's x there, rounded. The lanes past `count` up to the next four are
// written too. False, with nothing written, where a distance does not fit
// 32 bits (converted from 64 bits, it could round otherwise).
[[gnu::always_inline]] inline bool floatLineThroughRows(const RActiveEdge& a, int32_t y, int32_t from,
                                                        int32_t count, int32_t* xs) {
    const int64_t first = int64_t(y) + from - a.floatLine.y0, last = int64_t(y) + count - a.floatLine.y0;
    if (first < INT32_MIN || last > INT32_MAX - 3) {
        return false;
    }
    const __m128 x0 = _mm_set1_ps(a.floatLine.x0), slope = _mm_set1_ps(a.floatLine.slope);
    const __m128i outOfRange = _mm_set1_epi32(INT32_MIN), four = _mm_set1_epi32(4);
    __m128i distance = _mm_add_epi32(_mm_set1_epi32(int32_t(first)), _mm_setr_epi32(0, 1, 2, 3));
    for (int32_t k = from; k <= count; k += 4) {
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

// A run of float lines through the stepping below: the cursor, the edges
// stepped and the first row one ends at are kept in locals (the notes'
// byte stores could alias what the arguments point at and would have each
// reloaded every edge) and given back when the run stops.
template <typename Edges>
class FloatLineRun {
public:
    FloatLineRun(Edges& cursor, int32_t y, int32_t count, CellEdgeRows* present,
                 const SteppedEdgeNotes* notes, size_t& edgeIndex, int64_t& firstEnd)
        : m_cursor(cursor),
          m_edgeIndex(edgeIndex),
          m_firstEndOut(firstEnd),
          m_edges(cursor),
          m_y(y),
          m_count(count),
          m_present(present),
          m_noting(notes != nullptr),
          m_notes(notes ? *notes : SteppedEdgeNotes{}),
          m_e(edgeIndex),
          m_firstEnd(firstEnd) {}
    ~FloatLineRun() {
        m_cursor = m_edges;
        m_edgeIndex = m_e;
        m_firstEndOut = m_firstEnd;
    }
    FloatLineRun(const FloatLineRun&) = delete;
    FloatLineRun& operator=(const FloatLineRun&) = delete;

    // The next float line that started above the row and whose distances
    // to the sub-rows fit 32 bits (the first in `first`), or null.
    RActiveEdge* next(int64_t& first) const {
        RActiveEdge* a = m_edges.get();
        if (!a || a->kind != kEdgeFloatLine || a->yStart > m_y) {
            return nullptr;
        }
        first = int64_t(m_y) + 1 - a->floatLine.y0;
        const int64_t last = int64_t(m_y) + m_count - a->floatLine.y0;
        return first < INT32_MIN || last > INT32_MAX - 3 ? nullptr : a;
    }
    // Where its x on the sub-rows go (the caller writes those from sub-row
    // 1 on, then calls stepped).
    int32_t* xs(size_t stride, int32_t* rows) const { return rows + m_e * stride; }
    void stepped(RActiveEdge* a, int32_t* xs) {
        xs[0] = a->x;
        a->x = xs[m_count];
        m_firstEnd = std::min(m_firstEnd, int64_t(a->yEnd));
        m_present[m_e] = {0, int32_t(std::clamp<int64_t>(int64_t(a->yEnd) - m_y, 0, m_count))};
        if (m_noting) {
            m_notes.note(m_e, a);
        }
        m_edges.advance();
        m_e++;
    }

private:
    Edges& m_cursor;
    size_t& m_edgeIndex;
    int64_t& m_firstEndOut;
    Edges m_edges;
    const int32_t m_y, m_count;
    CellEdgeRows* const m_present;
    const bool m_noting;
    const SteppedEdgeNotes m_notes;
    size_t m_e;
    int64_t m_firstEnd;
};

#if defined(__SSE2__)
// The float lines from the cursor on that started above row y, stepped
// through its four sub-rows in one 128-bit register a line, each x as
// floatLineThroughRows has it. Stops at the first edge that is not such a
// line, or whose distances or rounded x leave 32 bits, for the caller's own
// walk: the cursor is left there, with e moved past the lines done.
template <typename Edges>
void fourRowsOfFloatLines(Edges& cursor, int32_t y, int32_t* rows, size_t stride, CellEdgeRows* present,
                          const SteppedEdgeNotes* notes, size_t& e, int64_t& firstEnd) {
    const __m128i outOfRange = _mm_set1_epi32(INT32_MIN), lanes = _mm_setr_epi32(0, 1, 2, 3);
    FloatLineRun<Edges> run(cursor, y, 4, present, notes, e, firstEnd);
    int64_t first;
    for (RActiveEdge* a; (a = run.next(first));) {
        const __m128 x0 = _mm_set1_ps(a->floatLine.x0), slope = _mm_set1_ps(a->floatLine.slope);
        const __m128i distance = _mm_add_epi32(_mm_set1_epi32(int32_t(first)), lanes);
        const __m128i rounded = _mm_cvtps_epi32(_mm_add_ps(x0, _mm_mul_ps(slope, _mm_cvtepi32_ps(distance))));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(rounded, outOfRange))) {
            break;
        }
        int32_t* xs = run.xs(stride, rows);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(xs + 1), rounded);
        run.stepped(a, xs);
    }
}
#endif

#if defined(TILERUNNER_WIDE_CURVE_STEPS)
// The same at sixteen sub-rows, eight a 256-bit register (the same
// conversions, product and sum, lane by lane).
template <typename Edges>
__attribute__((target("avx2"))) void sixteenRowsOfFloatLines(Edges& cursor, int32_t y, int32_t* rows,
                                                             size_t stride, CellEdgeRows* present,
                                                             const SteppedEdgeNotes* notes, size_t& e,
                                                             int64_t& firstEnd) {
    const __m256i outOfRange = _mm256_set1_epi32(INT32_MIN);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), eight = _mm256_set1_epi32(8);
    FloatLineRun<Edges> run(cursor, y, 16, present, notes, e, firstEnd);
    int64_t first;
    for (RActiveEdge* a; (a = run.next(first));) {
        const __m256 x0 = _mm256_set1_ps(a->floatLine.x0), slope = _mm256_set1_ps(a->floatLine.slope);
        const __m256i upper = _mm256_add_epi32(_mm256_set1_epi32(int32_t(first)), lanes);
        const __m256i lower = _mm256_add_epi32(upper, eight);
        const __m256i roundedUpper =
            _mm256_cvtps_epi32(_mm256_add_ps(x0, _mm256_mul_ps(slope, _mm256_cvtepi32_ps(upper))));
        const __m256i roundedLower =
            _mm256_cvtps_epi32(_mm256_add_ps(x0, _mm256_mul_ps(slope, _mm256_cvtepi32_ps(lower))));
        const __m256i out = _mm256_or_si256(_mm256_cmpeq_epi32(roundedUpper, outOfRange),
                                            _mm256_cmpeq_epi32(roundedLower, outOfRange));
        if (!_mm256_testz_si256(out, out)) {
            break;
        }
        int32_t* xs = run.xs(stride, rows);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(xs + 1), roundedUpper);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(xs + 9), roundedLower);
        run.stepped(a, xs);
    }
}
#endif

#if defined(__SSE2__)
// Lanes 4c to 4c + 3 of the sub-rows [first, end), all ones.
inline __m128i lanesWithin(const CellEdgeRows& present, int c) {
    const __m128i lane = _mm_add_epi32(_mm_setr_epi32(0, 1, 2, 3), _mm_set1_epi32(4 * c));
    return _mm_and_si128(_mm_cmpgt_epi32(lane, _mm_set1_epi32(present.first - 1)),
                         _mm_cmplt_epi32(lane, _mm_set1_epi32(present.end)));
}

template <int kChunks>
void markApartInChunks(const int32_t* rows, const CellEdgeRows* present, size_t edges, size_t stride,
                       int32_t count, int32_t* reach, uint8_t* apart) {
    const uint32_t lanes = (1u << count) - 1;
    // Forwards, the greatest x so far on each sub-row; backwards, the least
    // x from there on, which the greatest before must not exceed. Sub-rows
    // an edge does not cross count for neither.
    const __m128i lowest = _mm_set1_epi32(INT32_MIN), highest = _mm_set1_epi32(INT32_MAX);
    __m128i high[kChunks];
    for (int c = 0; c < kChunks; c++) {
        high[c] = lowest;
    }
    for (size_t i = 0; i < edges; i++) {
        const bool whole = present[i].first == 0 && present[i].end == count;
#pragma GCC unroll 4
        for (int c = 0; c < kChunks; c++) {
            __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + i * stride + 4 * c));
            if (!whole) {
                __m128i in = lanesWithin(present[i], c);
                x = _mm_or_si128(_mm_and_si128(in, x), _mm_andnot_si128(in, lowest));
            }
            high[c] = greaterOf(high[c], x);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(reach + i * kMaxReach + 4 * c), high[c]);
        }
    }
    __m128i low[kChunks];
    for (int c = 0; c < kChunks; c++) {
        low[c] = highest;
    }
    for (size_t i = edges - 1; i > 0; i--) {
        const bool whole = present[i].first == 0 && present[i].end == count;
        uint32_t over = 0;
#pragma GCC unroll 4
        for (int c = 0; c < kChunks; c++) {
            __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + i * stride + 4 * c));
            if (!whole) {
                __m128i in = lanesWithin(present[i], c);
                x = _mm_or_si128(_mm_and_si128(in, x), _mm_andnot_si128(in, highest));
            }
            low[c] = lesserOf(low[c], x);
            __m128i before =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(reach + (i - 1) * kMaxReach + 4 * c));
            over |= uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(before, low[c])))) << (4 * c);
        }
        apart[i] = (over & lanes) == 0;
    }
}
#endif

}  // namespace

// apart[i] (0 < i < edges) is 1 where, on each of the sub-rows 0 to
// count − 1, no edge before edge i lies right of an edge from it on, of
// the edges that cross that sub-row: edge e's x on sub-row k at
// rows[e * stride + k], read four sub-rows at a time; reach holds
// kMaxReach values an edge. Sorted one sub-row after another, the edges
// before i then stay before it on every sub-row they cross (equal x keep
// their order).
void markApartEdges(const int32_t* rows, const CellEdgeRows* present, size_t edges, size_t stride,
                    int32_t count, int32_t* reach, uint8_t* apart) {
    apart[0] = 1;
    if (edges < 2) {
        return;
    }
#if defined(TILERUNNER_WIDE_APART_EDGES)
    if (wideKernelsAvailable()) {
        wideMarkApartEdges(rows, present, edges, stride, count, reach, apart);
        return;
    }
#endif
#if defined(__SSE2__)
    switch ((count + 3) / 4) {
        case 1:
            markApartInChunks<1>(rows, present, edges, stride, count, reach, apart);
            return;
        case 2:
            markApartInChunks<2>(rows, present, edges, stride, count, reach, apart);
            return;
        case 3:
            markApartInChunks<3>(rows, present, edges, stride, count, reach, apart);
            return;
        default:
            markApartInChunks<4>(rows, present, edges, stride, count, reach, apart);
            return;
    }
#else
    auto crosses = [present](size_t i, int32_t k) { return k >= present[i].first && k < present[i].end; };
    for (size_t i = 0; i < edges; i++) {
        for (int32_t k = 0; k < count; k++) {
            int32_t x = crosses(i, k) ? rows[i * stride + size_t(k)] : INT32_MIN;
            reach[i * kMaxReach + size_t(k)] = i > 0 ? std::max(reach[(i - 1) * kMaxReach + size_t(k)], x) : x;
        }
    }
    int32_t low[kMaxReach];
    std::fill_n(low, kMaxReach, INT32_MAX);
    for (size_t i = edges - 1; i > 0; i--) {
        bool separate = true;
        for (int32_t k = 0; k < count; k++) {
            if (crosses(i, k)) {
                low[k] = std::min(low[k], rows[i * stride + size_t(k)]);
            }
            separate = separate && reach[(i - 1) * kMaxReach + size_t(k)] <= low[k];
        }
        apart[i] = separate;
    }
#endif
}

bool Rasterizer::reserveSubRowWalk(int32_t from, int32_t end, size_t rowStride, size_t& edges) {
    edges = activeEdgeCount();
    for (int32_t r = from; r < end; r++) {
        const int64_t index = int64_t(r) - m_clip.ymin;
        if (index >= 0 && size_t(index) < m_buckets.size()) {
            for (const REdge* edge = m_buckets[size_t(index)]; edge; edge = edge->bucketNext) {
                edges++;
            }
        }
    }
    const size_t room = edges + kEdgesReadPast;
    try {
        if (m_cellRowX.size() < room * rowStride) {
            m_cellRowX.resize(room * rowStride);
        }
        if (m_cellReach.size() < edges * kMaxReach) {
            m_cellReach.resize(edges * kMaxReach);
        }
        if (m_cellApart.size() < room) {
            m_cellApart.resize(room);
            m_cellPresent.resize(room);
            m_cellCluster.resize(room);
            m_cellOrder.resize(room);
            m_cellDirs.resize(room);
            m_cellEnding.resize(room);
        }
        if (m_activeInArray && m_activeArray.size() < edges) {
            m_activeArray.resize(edges);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// The sub-rows of a pixel row whose spans go into the cells are stepped and
// walked together. Where the edges keep one order through them, each
// sub-row meets the same fills in the same order, and only where it meets
// them differs: the fills are walked once, and each change of top goes
// into the cells for every sub-row at once. Edges that cross one another
// within the sub-rows form clusters that lie apart from the others on
// every sub-row, and each cluster is walked sub-row by sub-row in that
// sub-row's order, from the fills inside as it starts (the same on every
// sub-row). Where fills of one key stack in the order edges reach them,
// or a fill's count depends on the order of toggles and winding, the
// fills after a cluster may differ from sub-row to sub-row: the cluster
// reaches the row's end. Otherwise edges may start and end within the
// sub-rows walked: they go into the list at the start, are crossed only on
// the sub-rows they cover, and a cluster holding some reaches on until
// those that start and end there leave the fills alike on every sub-row.
// Answers whether it walked any sub-rows; their count is left in
// m_subRowWeight, for the pass to move on by.
bool Rasterizer::walkCellSubRows(int32_t y) {
    int32_t pixelRowEnd = (y | (m_aa - 1)) + 1;
    int32_t end = pixelRowEnd;
    if (!m_cellRowsRunOn) {
        // Up to the first sub-row where an edge ends or starts.
        for (const RActiveEdge* a = m_activeEdges; a; a = a->next) {
            end = std::min(end, a->yEnd);
        }
        for (int32_t r = y + 1; r < end; r++) {
            int32_t index = r - m_clip.ymin;
            if (index >= 0 && size_t(index) < m_buckets.size() && m_buckets[size_t(index)]) {
                end = r;
            }
        }
    }
    const int32_t count = end - y;
    if (count < 2 || !m_activeEdges) {
        return false;
    }
    // Edge e's x on sub-row y + k at rows[e * kRowStride + k], in list
    // order; at k = count, on the sub-row after the walked ones. The rows
    // leave room to be read four at a time.
    constexpr size_t kRowStride = kMaxCellSubRows + 4;
    size_t edges = 0;
    if (!reserveSubRowWalk(y + 1, end, kRowStride, edges)) {
        return false;
    }
    try {
        m_cellInside.reserve(2 * edges + 1);  // every fill the edges bound
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int32_t r = y + 1; r < end; r++) {
        insertEdges(r, r);
    }
    edges = activeEdgeCount();
    int32_t* rows = m_cellRowX.data();
    const int32_t firstEnd =
        stepCellEdges(y, count, rows, kRowStride, ActiveListCursor{m_activeEdges}, nullptr);
    uint8_t* apart = m_cellApart.data();
    markApartEdges(rows, m_cellPresent.data(), edges, kRowStride, count, m_cellReach.data(), apart);
    m_subRowWeight = count;
    startSubRowSpans();
    clearColourList();
    RActiveEdge* a = m_activeEdges;
    // The end of the cluster that starts at from; the list's end at most
    // (a cluster run on to the last edge asks for the next once more).
    auto nextApart = [&](size_t from) {
        do {
            from++;
        } while (from < edges && !apart[from]);
        return std::min(from, edges);
    };
    for (size_t e = 0; e < edges;) {
        size_t clusterEnd = nextApart(e);
        const CellEdgeRows& present = m_cellPresent[e];
        if (clusterEnd == e + 1 && present.first == 0 && present.end == count) {
            RColor* top = m_colourTop;
            crossOpaqueSolidEdge(a, [] {});
            if (m_colourTop != top) {
                addCellChange(rows + e * kRowStride, count, top, m_colourTop);
            }
            a = a->next;
            e++;
            continue;
        }
        if (!m_cellRowsRunOn) {
            if (m_tiedOrderKeys || clusterMixesWays(a, clusterEnd - e)) {
                clusterEnd = edges;
            }
        } else {
            // On until the edges that start or end within leave the fills
            // alike on every sub-row.
            size_t partial = 0;
            const RActiveEdge* b = a;
            for (size_t j = e; j < edges;) {
                for (; j < clusterEnd; j++, b = b->next) {
                    const CellEdgeRows& rows = m_cellPresent[j];
                    if ((rows.first > 0 || rows.end < count) && partial < kMaxPartialEdges) {
                        m_cellPartial[partial++] = {b, rows};
                    } else if (rows.first > 0 || rows.end < count) {
                        partial = kMaxPartialEdges + 1;
                    }
                }
                if (partial <= kMaxPartialEdges && partialEdgesEvenOut(partial, count)) {
                    break;
                }
                clusterEnd = partial <= kMaxPartialEdges ? nextApart(clusterEnd) : edges;
            }
        }
        a = walkCellCluster(a, e, clusterEnd, rows, count);
        e = clusterEnd;
    }
    // A fill left inside past the last edge reaches the clip's right end,
    // which no pixel lies past.
    clearColourList();
    // As the last sub-row's walk leaves them: stepped to the next sub-row,
    // or out of the list where they end.
    m_needsSort = true;
    if (int64_t(y) + count < firstEnd) {
        return true;
    }
    for (a = m_activeEdges; a;) {
        RActiveEdge* next = a->next;
        if (int64_t(y) + count >= a->yEnd) {
            removeActiveEdge(a);
        }
        a = next;
    }
    return true;
}

template <typename Edges>
int32_t Rasterizer::stepCellEdges(int32_t y, int32_t count, int32_t* rows, size_t stride, Edges edges,
                                  const SteppedEdgeNotes* notes) {
    // An edge that ends within the sub-rows is stepped through them all the
    // same: it leaves the list before its x past its end is looked at. One
    // that starts within them keeps its first x on the sub-rows above.
    auto stepThrough = [&](RActiveEdge* a, int32_t* xs, int32_t through) {
        xs[0] = a->x;
        if (a->kind == kEdgeFloatCurve) {
            // Curves step only to rows below their last step point.
            stepCurveThroughRows(
                a->floatCurve, through, [y](int32_t k) { return float(y + k); }, [](float d) { return d; },
                [](float x) { return roundFloat(x); }, xs, 1);
        } else if (a->kind == kEdgeCurve) {
            stepCurveThroughRows(
                a->curve, through, [y](int32_t k) { return int64_t(y + k) * 65536; },
                [](int64_t d) { return d >> 8; }, [](int64_t x) { return roundPosition(x); }, xs, 1);
        } else {
            int32_t first = std::max(a->yStart - y, 0) + 1;
            if (a->kind == kEdgeLine) {
                // As stepActiveEdge steps it, in locals.
                int32_t k = 1;
                for (; k < first && k <= through; k++) {
                    xs[k] = a->x;
                }
                int64_t position = a->line.position;
                const int64_t slope = a->line.slope;
                for (; k <= through; k++) {
                    position += slope;
                    xs[k] = roundPosition(position);
                }
                a->line.position = position;
                a->x = xs[through];
                return;
            }
#if defined(__SSE2__)
            if (a->kind == kEdgeFloatLine && first <= through && floatLineThroughRows(*a, y, first, through, xs)) {
                // The sub-rows above its start keep the x it came in with.
                for (int32_t k = 1; k < first; k++) {
                    xs[k] = a->x;
                }
                a->x = xs[through];
                return;
            }
#endif
            for (int32_t k = 1; k <= through; k++) {
                if (a->kind != kEdgeVertical && k >= first) {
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
    CellEdgeRows* present = m_cellPresent.data();
    int64_t firstEnd = INT64_MAX;
    auto finishEdge = [&](size_t at, RActiveEdge* a) {
        firstEnd = std::min(firstEnd, int64_t(a->yEnd));
        present[at] = {std::clamp(a->yStart - y, 0, count),
                       int32_t(std::clamp<int64_t>(int64_t(a->yEnd) - y, 0, count))};
        if (notes) {
            notes->note(at, a);
        }
    };
#if defined(__SSE2__)
    struct WaitingCurve {
        RActiveEdge* edge;
        size_t at;
    };
    WaitingCurve waiting[16];
    size_t waitingCount = 0;
    // Sixteen, eight or four a call, into lanes of their own, then copied to
    // their places; fewer than four one by one.
    auto stepWaitingCurves = [&] {
        size_t done = 0;
        const size_t laneStride = size_t(count) + 1;
        while (waitingCount - done >= 4) {
            const size_t left = waitingCount - done;
            RActiveEdge* curves[16];
            int32_t lanes[16 * (kMaxCellSubRows + 1)];
            size_t batch = 4;
#if defined(TILERUNNER_WIDE_CURVE_STEPS)
            batch = runLimit == 16 && left >= 16 ? 16 : runLimit == 16 && left >= 8 ? 8 : 4;
#endif
            for (size_t i = 0; i < batch; i++) {
                curves[i] = waiting[done + i].edge;
            }
#if defined(TILERUNNER_WIDE_CURVE_STEPS)
            if (batch == 16) {
                stepSixteenFloatCurves(curves, y, count, lanes, laneStride);
            } else if (batch == 8) {
                stepEightFloatCurves(curves, y, count, lanes, laneStride);
            } else
#endif
            {
                stepFourFloatCurves(curves, y, count, lanes, laneStride);
            }
            for (size_t i = 0; i < batch; i++) {
                const size_t at = waiting[done + i].at;
                std::copy_n(lanes + i * laneStride, laneStride, rows + at * stride);
                finishEdge(at, curves[i]);
            }
            done += batch;
        }
        for (; done < waitingCount; done++) {
            stepThrough(waiting[done].edge, rows + waiting[done].at * stride, count);
            finishEdge(waiting[done].at, waiting[done].edge);
        }
        waitingCount = 0;
    };
#endif
    size_t e = 0;
    for (RActiveEdge* a; (a = edges.get());) {
#if defined(__SSE2__)
        // Float lines that started above take the lanes here, without the
        // dispatch of the other kinds.
        const size_t before = e;
#if defined(TILERUNNER_WIDE_CURVE_STEPS)
        if (count == 16 && runLimit == 16 && a->kind == kEdgeFloatLine && a->yStart <= y) {
            sixteenRowsOfFloatLines(edges, y, rows, stride, present, notes, e, firstEnd);
            if (e != before) {
                continue;
            }
        }
#endif
        if (count == 4 && a->kind == kEdgeFloatLine && a->yStart <= y) {
            fourRowsOfFloatLines(edges, y, rows, stride, present, notes, e, firstEnd);
            if (e != before) {
                continue;
            }
        }
        if (a->kind == kEdgeFloatLine && a->yStart <= y) {
            int32_t* xs = rows + e * stride;
            xs[0] = a->x;
            if (floatLineThroughRows(*a, y, 1, count, xs)) {
                a->x = xs[count];
                finishEdge(e, a);
                edges.advance();
                e++;
                continue;
            }
        }
        // Float curves wait for others, wherever they lie in the order, to
        // be stepped in lanes together.
        if (a->kind == kEdgeFloatCurve) {
            waiting[waitingCount++] = {a, e};
            if (waitingCount == size_t(runLimit)) {
                stepWaitingCurves();
            }
            edges.advance();
            e++;
            continue;
        }
#endif
        stepThrough(a, rows + e * stride, count);
        finishEdge(e, a);
        edges.advance();
        e++;
    }
#if defined(__SSE2__)
    stepWaitingCurves();
#endif
    return int32_t(std::min<int64_t>(firstEnd, INT32_MAX));
}

// The cell walk steps the list; the one-fill walk keeps its edges in an
// array while its rows run.
template int32_t Rasterizer::stepCellEdges(int32_t, int32_t, int32_t*, size_t, ActiveListCursor,
                                           const SteppedEdgeNotes*);
template int32_t Rasterizer::stepCellEdges(int32_t, int32_t, int32_t*, size_t, ActiveArrayCursor,
                                           const SteppedEdgeNotes*);

void Rasterizer::addCellChange(const int32_t* xs, int32_t count, const RColor* from, const RColor* to) {
    // Clipped as the spans either side would be: relative to the clip's
    // left, and within it.
    alignas(16) int32_t positions[kMaxCellSubRows];
#if defined(__SSE2__)
    const __m128i low = _mm_set1_epi32(m_clip.xmin), high = _mm_set1_epi32(m_clip.xmax);
    for (int32_t k = 0; k < count; k += 4) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(xs + k));
        x = lesserOf(greaterOf(x, low), high);
        _mm_store_si128(reinterpret_cast<__m128i*>(positions + k), _mm_sub_epi32(x, low));
    }
#else
    for (int32_t k = 0; k < count; k++) {
        positions[k] = std::clamp(xs[k], m_clip.xmin, m_clip.xmax) - m_clip.xmin;
    }
#endif
    m_cells->addTopChange(positions, count, from, to, edgewalk::opaqueTopColour, m_aaShift);
}

