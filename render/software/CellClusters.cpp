// The cell walk's clusters: edges that cross one another within the
// sub-rows of a pixel row walked together (CellWalk.cpp), or start or end
// within them, walked sub-row by sub-row, each sub-row in its own order.
#include <algorithm>
#include <bit>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "render/software/ActiveEdgeWalk.h"
#include "render/software/PixelCells.h"
#include "render/software/RActiveEdge.h"
#include "render/software/Rasterizer.h"

bool Rasterizer::fillsCountedOneWay() {
    constexpr uint8_t kBoth = kCountedByToggles | kCountedByWinding;
    if (m_queuedCounting != kBoth) {
        return true;
    }
    // Each queued fill's ways, in a table open by address (a fill and its
    // views in the threads go together), grown when half full.
    using Slot = FillWays;
    std::vector<Slot>& table = m_fillWays;
    size_t used = 0;
    auto place = [&table](const RColor* fill) -> Slot& {
        const size_t mask = table.size() - 1;
        size_t at = size_t((uint64_t(reinterpret_cast<uintptr_t>(fill)) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
        while (table[at].fill && table[at].fill != fill) {
            at = (at + 1) & mask;
        }
        return table[at];
    };
    auto note = [&](const RColor* fill, uint8_t ways) {
        Slot* slot = &place(fill);
        if (!slot->fill) {
            if (2 * (used + 1) > table.size()) {
                std::vector<Slot> old(2 * table.size(), Slot{nullptr, 0});
                old.swap(table);
                for (const Slot& kept : old) {
                    if (kept.fill) {
                        place(kept.fill) = kept;
                    }
                }
                slot = &place(fill);
            }
            *slot = {fill, 0};
            used++;
        }
        slot->ways |= ways;
        return slot->ways != kBoth;
    };
    bool oneWay = true;
    try {
        table.assign(std::max<size_t>(table.size(), 64), Slot{nullptr, 0});
        for (size_t index = m_firstBucketUsed; oneWay && index <= m_lastBucketUsed && index < m_buckets.size();
             index++) {
            for (const REdge* edge = m_buckets[index]; oneWay && edge; edge = edge->bucketNext) {
                oneWay = note(edge->colour1, countingOf(edge->rule)) &&
                         !(edge->rule == kRuleTwoSided && edge->colour2 && !note(edge->colour2, kCountedByToggles));
            }
        }
    } catch (const std::bad_alloc&) {
        oneWay = false;
    }
    return oneWay;
}

bool Rasterizer::partialEdgesEvenOut(size_t partial, int32_t count) const {
    // The fills the edges that start or end within the sub-rows count
    // change alike on every sub-row when, for each fill, the windings they
    // add (or the toggles' parity) are the same on every sub-row. No fill is
    // counted both ways.
    const PartialEdge* edges = m_cellPartial.data();
    auto lanesOf = [count](const CellEdgeRows& rows) {
        return ((1u << rows.end) - 1) & ~((1u << rows.first) - 1) & ((1u << count) - 1);
    };
    auto evensOut = [&](const RColor* fill, bool toggled) {
        uint8_t sums[kMaxCellSubRows] = {};
        for (size_t i = 0; i < partial; i++) {
            const RActiveEdge* a = edges[i].edge;
            uint8_t add;
            if (a->rule == kRuleWinding) {
                add = a->colour1 == fill ? uint8_t(a->dir) : 0;
            } else {
                add = uint8_t((a->colour1 == fill) + (a->rule == kRuleTwoSided && a->colour2 == fill));
            }
            for (uint32_t lanes = add ? lanesOf(edges[i].rows) : 0; lanes; lanes &= lanes - 1) {
                int k = std::countr_zero(lanes);
                sums[k] = uint8_t(sums[k] + add);
            }
        }
        const uint8_t mask = toggled ? 1 : 0xFF;  // a toggled count is 0 or 1
        for (int32_t k = 1; k < count; k++) {
            if ((sums[k] ^ sums[0]) & mask) {
                return false;
            }
        }
        return true;
    };
    for (size_t i = 0; i < partial; i++) {
        const RActiveEdge* a = edges[i].edge;
        bool toggled = a->rule != kRuleWinding;
        if (!evensOut(a->colour1, toggled) ||
            (a->rule == kRuleTwoSided && a->colour2 && !evensOut(a->colour2, true))) {
            return false;
        }
    }
    return true;
}

// Inlined into the cluster walks: it runs for every change of a sub-row.
[[gnu::always_inline]] inline void Rasterizer::addCellChangeAt(int32_t x, const RColor* from, const RColor* to) {
    m_cells->addTopChangeAt(std::clamp(x, m_clip.xmin, m_clip.xmax) - m_clip.xmin, from, to,
                            edgewalk::opaqueTopColour, m_aaShift);
}

RActiveEdge* Rasterizer::walkCellCluster(RActiveEdge* first, size_t from, size_t to, const int32_t* rows,
                                         int32_t count) {
    constexpr size_t kRowStride = kMaxCellSubRows + 4;
    const size_t n = to - from;
    RActiveEdge** edges = m_cellCluster.data();
    const CellEdgeRows* present = m_cellPresent.data() + from;
    rows += from * kRowStride;
    // The cluster's order on the sub-row being walked: each edge's x there
    // (its bits flipped to sort unsigned) above its index in the cluster.
    uint64_t* order = m_cellOrder.data();
    RActiveEdge* before = first->prev;
    RActiveEdge* a = first;
    for (size_t j = 0; j < n; j++, a = a->next) {
        edges[j] = a;
        order[j] = j;
    }
    RActiveEdge* after = a;
    auto sortFor = [&](int32_t k) {
        for (size_t j = 0; j < n; j++) {
            const uint32_t index = uint32_t(order[j]);
            order[j] = uint64_t(uint32_t(rows[index * kRowStride + size_t(k)]) ^ 0x80000000u) << 32 | index;
        }
        // As the list is sorted for the sub-row: equal x keep their order.
        for (size_t j = 1; j < n; j++) {
            const uint64_t moving = order[j];
            size_t at = j;
            while (at > 0 && (order[at - 1] >> 32) > (moving >> 32)) {
                order[at] = order[at - 1];
                at--;
            }
            order[at] = moving;
        }
    };
    auto relink = [&] {
        // The list in the last sub-row's order.
        RActiveEdge* previous = before;
        for (size_t j = 0; j < n; j++) {
            RActiveEdge* edge = edges[uint32_t(order[j])];
            edge->prev = previous;
            if (previous) {
                previous->next = edge;
            } else {
                m_activeEdges = edge;
            }
            previous = edge;
        }
        previous->next = after;
        if (after) {
            after->prev = previous;
        }
        return after;
    };
    if (walkOneFillCluster(n, present, rows, count, sortFor)) {
        return relink();
    }
    // The fills inside as the cluster starts, top first, to start each
    // sub-row from.
    m_cellInside.clear();
    for (RColor* fill = m_colourTop; fill; fill = fill->listNext) {
        m_cellInside.push_back({fill, fill->insideCount});
    }
    for (int32_t k = 0; k < count; k++) {
        sortFor(k);
        for (size_t j = 0; j < n; j++) {
            const uint32_t index = uint32_t(order[j]);
            if (k < present[index].first || k >= present[index].end) {
                continue;
            }
            RColor* top = m_colourTop;
            crossOpaqueSolidEdge(edges[index], [] {});
            if (m_colourTop != top) {
                addCellChangeAt(int32_t(uint32_t(order[j] >> 32) ^ 0x80000000u), top, m_colourTop);
            }
        }
        if (k + 1 < count) {
            clearColourList();
            RColor* above = nullptr;
            for (const InsideFill& inside : m_cellInside) {
                edgewalk::linkBelow(m_colourTop, m_colourBottom, inside.fill, above);
                inside.fill->insideCount = inside.count;
                above = inside.fill;
            }
        }
    }
    return relink();
}

template <typename SortFor>
bool Rasterizer::walkOneFillCluster(size_t n, const CellEdgeRows* present, const int32_t* rows, int32_t count,
                                    SortFor sortFor) {
    // Edges of one fill by one rule (a stroke's, mostly): only its count
    // changes from edge to edge, and with it the top, between the fill and
    // what lies below it.
    RActiveEdge* const* edges = m_cellCluster.data();
    RColor* fill = edges[0]->colour1;
    const uint8_t rule = edges[0]->rule;
    if (rule == kRuleTwoSided) {
        return false;
    }
    int8_t* dirs = m_cellDirs.data();
    for (size_t j = 0; j < n; j++) {
        if (edges[j]->colour1 != fill || edges[j]->rule != rule) {
            return false;
        }
        dirs[j] = edges[j]->dir;
    }
    const uint8_t entering = fill->insideCount;
    RColor* const in = entering ? m_colourTop : placeOf(fill) ? m_colourTop : fill;
    RColor* const out = entering ? (m_colourTop == fill ? fill->listNext : m_colourTop) : m_colourTop;
    const uint64_t* order = m_cellOrder.data();
    uint8_t inside = entering;
    // Over four sub-rows, counting beats sorting; over fewer, not.
    if (count > 4 && n <= kCountedClusterEdges && lastOrderApart(n, rows, count)) {
        const bool winding = rule == kRuleWinding;
        switch ((count + 3) / 4) {
            case 2:
                inside = countOneFillCrossings<8>(n, present, rows, count, winding, entering, in, out);
                break;
            case 3:
                inside = countOneFillCrossings<12>(n, present, rows, count, winding, entering, in, out);
                break;
            default:
                inside = countOneFillCrossings<16>(n, present, rows, count, winding, entering, in, out);
                break;
        }
        count = 0;  // walked
    }
    for (int32_t k = 0; k < count; k++) {
        sortFor(k);
        inside = entering;
        for (size_t j = 0; j < n; j++) {
            const uint32_t index = uint32_t(order[j]);
            if (k < present[index].first || k >= present[index].end) {
                continue;
            }
            const bool was = inside != 0;
            inside = rule == kRuleWinding ? uint8_t(inside + dirs[index]) : uint8_t(inside ? 0 : 1);
            if ((inside != 0) != was && in != out) {
                addCellChangeAt(int32_t(uint32_t(order[j] >> 32) ^ 0x80000000u), was ? in : out, was ? out : in);
            }
        }
    }
    // The fills inside as every sub-row leaves them.
    if ((inside != 0) != (entering != 0)) {
        if (inside) {
            edgewalk::linkBelow(m_colourTop, m_colourBottom, fill, placeOf(fill));
        } else {
            edgewalk::unlink(m_colourTop, m_colourBottom, fill);
        }
    }
    fill->insideCount = inside;
    return true;
}

bool Rasterizer::clusterMixesWays(const RActiveEdge* first, size_t n) const {
    bool toggles = false, winding = false;
    const RActiveEdge* a = first;
    for (size_t j = 0; j < n; j++, a = a->next) {
        (a->rule == kRuleWinding ? winding : toggles) = true;
    }
    if (!toggles || !winding) {
        return false;
    }
    // Edges of both ways: whether they share a fill (pairs compared, up to
    // a bound past which they are taken to).
    if (n > 32) {
        return true;
    }
    const RActiveEdge* w = first;
    for (size_t i = 0; i < n; i++, w = w->next) {
        if (w->rule != kRuleWinding) {
            continue;
        }
        a = first;
        for (size_t j = 0; j < n; j++, a = a->next) {
            if (a->rule != kRuleWinding &&
                (a->colour1 == w->colour1 || (a->rule == kRuleTwoSided && a->colour2 == w->colour1))) {
                return true;
            }
        }
    }
    return false;
}

bool Rasterizer::lastOrderApart(size_t n, const int32_t* rows, int32_t count) {
    // The cluster's order on its last sub-row, as sorting it sub-row by
    // sub-row leaves it: that order's alone where no two x there are equal.
    // Where fills share no key, the order of edges at one x decides
    // nothing, and those keep the cluster's order.
    constexpr size_t kRowStride = kMaxCellSubRows + 4;
    uint64_t* order = m_cellOrder.data();
    for (size_t j = 0; j < n; j++) {
        const int32_t x = rows[j * kRowStride + size_t(count - 1)];
        order[j] = uint64_t(uint32_t(x) ^ 0x80000000u) << 32 | j;
    }
    std::sort(order, order + n);
    for (size_t j = 1; j < n; j++) {
        if (m_tiedOrderKeys && (order[j] >> 32) == (order[j - 1] >> 32)) {
            // Sorted sub-row by sub-row from the list's order.
            for (size_t i = 0; i < n; i++) {
                order[i] = i;
            }
            return false;
        }
    }
    return true;
}

template <int kLanes>
uint8_t Rasterizer::countOneFillCrossings(size_t n, const CellEdgeRows* present, const int32_t* rows,
                                          int32_t count, bool winding, uint8_t entering, const RColor* in,
                                          const RColor* out) {
    // On each sub-row, what an edge finds on its left is the count as it
    // enters plus the edges left of it there (of those at its x, the ones
    // before it in the cluster): each edge is set against every other with
    // the sub-rows as lanes, not sorted sub-row by sub-row. Where edges meet
    // at one x, their changes lie in one pixel at one place, and sum to the
    // same whatever their order. The changes go into the cells edge by edge.
    constexpr size_t kRowStride = kMaxCellSubRows + 4;
    const int8_t* dirs = m_cellDirs.data();
    // Each edge's add to the count on the sub-rows it crosses, 0 elsewhere;
    // what the edges left of an edge add, on each sub-row.
    alignas(16) int32_t adds[kCountedClusterEdges][kLanes];
    alignas(16) int32_t left[kLanes];
#if defined(__SSE2__)
    constexpr int kChunks = kLanes / 4;
    for (size_t j = 0; j < n; j++) {
        const __m128i add = _mm_set1_epi32(winding ? dirs[j] : 1);
        const __m128i first = _mm_set1_epi32(present[j].first - 1);
        const __m128i end = _mm_set1_epi32(std::min(present[j].end, count));
        for (int c = 0; c < kChunks; c++) {
            const __m128i lane = _mm_setr_epi32(4 * c, 4 * c + 1, 4 * c + 2, 4 * c + 3);
            const __m128i in = _mm_and_si128(_mm_cmpgt_epi32(lane, first), _mm_cmplt_epi32(lane, end));
            _mm_store_si128(reinterpret_cast<__m128i*>(&adds[j][4 * c]), _mm_and_si128(in, add));
        }
    }
#else
    for (size_t j = 0; j < n; j++) {
        const int32_t add = winding ? dirs[j] : 1;
        for (int k = 0; k < kLanes; k++) {
            adds[j][k] = k >= present[j].first && k < present[j].end && k < count ? add : 0;
        }
    }
#endif
    const uint32_t lanes = (1u << count) - 1;
    int32_t last = 0;  // the adds on the last sub-row
    for (size_t e = 0; e < n; e++) {
        const int32_t* xe = rows + e * kRowStride;
#if defined(__SSE2__)
        __m128i sums[kChunks], at[kChunks];
        for (int c = 0; c < kChunks; c++) {
            sums[c] = _mm_setzero_si128();
            at[c] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(xe + 4 * c));
        }
        for (size_t j = 0; j < n; j++) {
            if (j == e) {
                continue;
            }
            const int32_t* xj = rows + j * kRowStride;
            for (int c = 0; c < kChunks; c++) {
                const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(xj + 4 * c));
                const __m128i add = _mm_load_si128(reinterpret_cast<const __m128i*>(&adds[j][4 * c]));
                // Before the edge: left of it, or at its x and before it in
                // the cluster.
                const __m128i before = j < e ? _mm_andnot_si128(_mm_cmpgt_epi32(x, at[c]), add)
                                             : _mm_and_si128(_mm_cmpgt_epi32(at[c], x), add);
                sums[c] = _mm_add_epi32(sums[c], before);
            }
        }
        for (int c = 0; c < kChunks; c++) {
            _mm_store_si128(reinterpret_cast<__m128i*>(&left[4 * c]), sums[c]);
        }
#else
        for (int k = 0; k < kLanes; k++) {
            left[k] = 0;
        }
        for (size_t j = 0; j < e; j++) {
            const int32_t* xj = rows + j * kRowStride;
            for (int k = 0; k < kLanes; k++) {
                left[k] += xj[k] <= xe[k] ? adds[j][k] : 0;
            }
        }
        for (size_t j = e + 1; j < n; j++) {
            const int32_t* xj = rows + j * kRowStride;
            for (int k = 0; k < kLanes; k++) {
                left[k] += xj[k] < xe[k] ? adds[j][k] : 0;
            }
        }
#endif
        last += adds[e][count - 1];
        if (in == out) {
            continue;
        }
        // The sub-rows where the edge takes the fill in, and out.
        uint32_t into = 0, outOf = 0;
#if defined(__SSE2__)
        const __m128i low = _mm_set1_epi32(0xFF), zero = _mm_setzero_si128();
        const __m128i start = _mm_set1_epi32(entering), odd = _mm_set1_epi32(1);
        for (int k = 0; k < kLanes; k += 4) {
            const __m128i add = _mm_load_si128(reinterpret_cast<const __m128i*>(&adds[e][k]));
            const __m128i before = _mm_load_si128(reinterpret_cast<const __m128i*>(&left[k]));
            __m128i was, now;  // all ones where the fill is out
            if (winding) {
                const __m128i count = _mm_add_epi32(start, before);
                was = _mm_cmpeq_epi32(_mm_and_si128(count, low), zero);
                now = _mm_cmpeq_epi32(_mm_and_si128(_mm_add_epi32(count, add), low), zero);
            } else {
                const __m128i flipped = _mm_cmpeq_epi32(_mm_and_si128(before, odd), odd);
                was = entering ? flipped : _mm_xor_si128(flipped, _mm_set1_epi32(-1));
                now = _mm_xor_si128(was, _mm_set1_epi32(-1));
            }
            const __m128i crosses = _mm_xor_si128(_mm_cmpeq_epi32(add, zero), _mm_set1_epi32(-1));
            const __m128i change = _mm_and_si128(crosses, _mm_xor_si128(was, now));
            into |= uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_and_si128(change, was)))) << k;
            outOf |= uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_andnot_si128(was, change)))) << k;
        }
#else
        for (int k = 0; k < count; k++) {
            if (!adds[e][k]) {
                continue;
            }
            bool was, now;
            if (winding) {
                was = uint8_t(entering + left[k]) != 0;
                now = uint8_t(entering + left[k] + adds[e][k]) != 0;
            } else {
                was = (entering != 0) != bool(left[k] & 1);
                now = !was;
            }
            if (was != now) {
                (now ? into : outOf) |= 1u << k;
            }
        }
#endif
        if (into == lanes) {
            addCellChange(xe, count, out, in);
            continue;
        }
        if (outOf == lanes) {
            addCellChange(xe, count, in, out);
            continue;
        }
        for (; into; into &= into - 1) {
            addCellChangeAt(xe[std::countr_zero(into)], out, in);
        }
        for (; outOf; outOf &= outOf - 1) {
            addCellChangeAt(xe[std::countr_zero(outOf)], in, out);
        }
    }
    if (winding) {
        return uint8_t(entering + last);
    }
    return last == 0 ? entering : uint8_t((entering != 0) != bool(last & 1));
}
