// The rasterizer's side of BoxRows: which passes it paints, their edges
// gathered from the active list and the buckets, the rows painted one after
// another, and the hand-over to the general loop should memory run out.
#include <cstdlib>
#include <new>

#include "diagnostics/Sampler.h"
#include "render/software/BoxRows.h"
#include "render/software/RActiveEdge.h"
#include "render/software/Rasterizer.h"
#include "render/software/RenderHost.h"

bool Rasterizer::paintBoxRows(int32_t firstEdgeRow, int32_t& y, int32_t endRow) {
    if (!m_boxRows) {
        m_boxRows.reset(new (std::nothrow) BoxRows());
    }
    try {
        if (!m_boxRows || !gatherBoxEdges(y, endRow) || !m_boxRows->start(y, endRow)) {
            return false;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    Sampler* sampler = m_threadIndex < 0 ? m_host.sampler() : nullptr;
    if (m_boxRows->paintsBoxes()) {
        setRowDestination(0);
        m_boxRows->paintBoxes(reinterpret_cast<uint32_t*>(m_row.rowBits) + m_row.xOffset, rowStepWords());
        y = endRow;
        setRowDestination((y >> m_aaShift) - 1);
        if (sampler) {
            sampler->sampleIfDue();
        }
        return true;
    }
    const uint32_t* above = nullptr;
    for (; y < endRow; y += m_aa) {
        setRowDestination(y >> m_aaShift);
        uint32_t* row = reinterpret_cast<uint32_t*>(m_row.rowBits) + m_row.xOffset;
        try {
            m_boxRows->paintRow(y, row, above);
        } catch (const std::bad_alloc&) {
            resumeGeneralRows(firstEdgeRow, y);
            return true;
        }
        above = row;
        if (sampler) {
            sampler->sampleIfDue();
        }
    }
    return true;
}

bool Rasterizer::gatherBoxEdges(int32_t y, int32_t endRow) {
    BoxRows& rows = *m_boxRows;
    rows.begin(m_aa, m_clip.xmin, m_clip.xmax, m_maxStack);
    for (const RActiveEdge* a = m_activeEdges; a; a = a->next) {
        if (a->kind != kEdgeVertical) {
            return false;
        }
        rows.addEdge(a->x, a->yStart, a->yEnd, a->colour1, a->colour2, a->rule, a->dir);
    }
    // The buckets' lists are walked several at once, a step of each in
    // turn: their edges lie apart in memory, and the next edge of one list
    // is fetched while the others' are read.
    constexpr int kWalks = 8;
    struct Walk {
        REdge* edge;
        int32_t row;
    } walks[kWalks];
    int walking = 0;
    for (int32_t next = y + 1;;) {
        for (; walking < kWalks && next < endRow; next++) {
            size_t index = size_t(next - m_clip.ymin);
            if (index < m_buckets.size() && m_buckets[index]) {
                walks[walking++] = {m_buckets[index], next};
            }
        }
        if (walking == 0) {
            return true;
        }
        for (int k = 0; k < walking;) {
            const REdge* edge = walks[k].edge;
            const int32_t r = walks[k].row;
            const SCURVE& c = edge->curve;
            // Edges that never enter (flat ones) are passed by.
            if (c.anchor2.y > r) {
                // Vertical as the active list would step it: x exact in float too.
                bool vertical = c.anchor1.x == c.anchor2.x && (c.isLine || c.control.x == c.anchor1.x) &&
                                std::abs(c.anchor1.x) < (1 << 24);
                RColor* colour1 = edge->colour1->forThread(this);
                RColor* colour2 = edge->colour2 ? edge->colour2->forThread(this) : nullptr;
                if (!vertical || !colour1 || (edge->colour2 && !colour2)) {
                    return false;
                }
                rows.addEdge(c.anchor1.x, r, c.anchor2.y, colour1, colour2, edge->rule, int8_t(edge->dir & 0xFF));
            }
            walks[k].edge = edge->bucketNext;
            if (walks[k].edge) {
                k++;
            } else {
                walks[k] = walks[--walking];
            }
        }
    }
}

void Rasterizer::resumeGeneralRows(int32_t firstEdgeRow, int32_t y) {
    m_activeEdges = nullptr;
    m_lastInserted = nullptr;
    std::fill(std::begin(m_edgeClassCount), std::end(m_edgeClassCount), 0);
    m_movingEdges = 0;
    for (int32_t r = firstEdgeRow; r < y; r++) {
        insertEdges(r, y);
    }
    m_needsSort = true;
}
