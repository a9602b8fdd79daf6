// The cell walk's clusters: edges that cross one another within the
// sub-rows of a pixel row walked together (CellWalk.cpp), or start or end
// within them, walked sub-row by sub-row, each sub-row in its own order.
#include <algorithm>
#include <bit>
#include <new>
#include <vector>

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
    if (walkOneFillCluster(n, present, count, sortFor)) {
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
bool Rasterizer::walkOneFillCluster(size_t n, const CellEdgeRows* present, int32_t count, SortFor sortFor) {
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
