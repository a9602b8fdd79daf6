// The active edges of the one-fill rows (OneFillRows.cpp), held in an
// array in the order of their x instead of in the list while the rows run:
// the walk steps them one after the other without going from edge to edge,
// edges that enter are put in place, those that end are taken out and the
// others put in the order of their x on the next row, mostly by a place or
// two. The list is linked again when the rows stop, for the general walk.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>

#include "render/software/OneFillWalks.h"
#include "render/software/RActiveEdge.h"
#include "render/software/Rasterizer.h"

bool Rasterizer::holdActiveEdgesInArray() {
    m_needsSort = true;
    sortActiveEdges();
    const size_t count = activeEdgeCount();
    try {
        if (m_activeArray.size() < count) {
            m_activeArray.resize(count);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    size_t e = 0;
    for (RActiveEdge* a = m_activeEdges; a; a = a->next) {
        m_activeArray[e++] = a;
    }
    m_activeArrayCount = e;
    m_activeInArray = true;
    return true;
}

void Rasterizer::linkActiveEdgesFromArray() {
    RActiveEdge* previous = nullptr;
    m_activeEdges = nullptr;
    for (size_t i = 0; i < m_activeArrayCount; i++) {
        RActiveEdge* a = m_activeArray[i];
        a->prev = previous;
        if (previous) {
            previous->next = a;
        } else {
            m_activeEdges = a;
        }
        previous = a;
    }
    if (previous) {
        previous->next = nullptr;
    }
    m_lastInserted = nullptr;
    m_activeArrayCount = 0;
    m_activeInArray = false;
    // The walk kept them in the order of their x; the general walk checks
    // it all the same (one pass where it holds).
    m_needsSort = true;
}

void Rasterizer::placeEnteredEdges(size_t from) {
    RActiveEdge** active = m_activeArray.data();
    for (size_t i = from; i < m_activeArrayCount; i++) {
        RActiveEdge* entered = active[i];
        RActiveEdge** at = std::upper_bound(active, active + i, entered->x,
                                            [](int32_t x, const RActiveEdge* a) { return x < a->x; });
        std::move_backward(at, active + i, active + i + 1);
        *at = entered;
    }
}

void Rasterizer::keepEdgesForNextRow(const int32_t* rows, int32_t count, int64_t firstEnd, size_t edges) {
    RActiveEdge** active = m_activeArray.data();
    const uint8_t* ending = m_cellEnding.data();
    int64_t* order = reinterpret_cast<int64_t*>(m_cellOrder.data());
    // Out where they end; the others moved up over them and keyed by their
    // x on the next row, then their place. Mostly they keep their order.
    const bool leaving = firstEnd <= count;
    size_t kept = 0;
    int64_t last = INT64_MIN;
    bool inOrder = true;
    for (size_t e = 0; e < edges; e++) {
        if (leaving && ending[e]) {
            removeActiveEdge(active[e]);
        } else {
            const int64_t key =
                int64_t(rows[e * onefill::kRowStride + size_t(count)]) * (int64_t(1) << 32) + int64_t(kept);
            inOrder &= key > last;
            last = key;
            active[kept] = active[e];
            order[kept++] = key;
        }
    }
    m_activeArrayCount = kept;
    if (inOrder) {
        return;
    }
    // In the order of those keys, as the sort would leave them. About a
    // quarter of the edges pass one or two others from row to row, by
    // chance: each is put in place among the four before it without
    // branches, and only one that goes further is walked back. The four
    // before are carried in registers from key to key: read back from
    // memory, each key would wait for the stores of the one before.
    size_t i = 1;
    for (; i < kept && i < 4; i++) {
        const int64_t key = order[i];
        size_t at = i;
        for (; at > 0 && order[at - 1] > key; at--) {
            order[at] = order[at - 1];
        }
        order[at] = key;
    }
    if (i < kept) {
        int64_t a1 = order[i - 1], a2 = order[i - 2], a3 = order[i - 3], a4 = order[i - 4];
        for (; i < kept; i++) {
            const int64_t key = order[i];
            const bool g1 = a1 > key, g2 = a2 > key, g3 = a3 > key, g4 = a4 > key;
            const int64_t b1 = g1 ? a1 : key;
            const int64_t b2 = g2 ? a2 : (g1 ? key : a1);
            const int64_t b3 = g3 ? a3 : (g2 ? key : a2);
            const int64_t b4 = g4 ? a4 : (g3 ? key : a3);
            order[i] = b1;
            order[i - 1] = b2;
            order[i - 2] = b3;
            order[i - 3] = b4;
            if (g4) [[unlikely]] {
                size_t at = i - 4;
                for (; at > 0 && order[at - 1] > key; at--) {
                    order[at] = order[at - 1];
                }
                order[at] = key;
            }
            a1 = b1;
            a2 = b2;
            a3 = b3;
            a4 = b4;
        }
    }
    // Through the cell walk's scratch, as the array is read while it is
    // written.
    RActiveEdge** sorted = m_cellCluster.data();
    for (size_t i = 0; i < kept; i++) {
        sorted[i] = active[uint32_t(order[i])];
    }
    std::copy_n(sorted, kept, active);
}
