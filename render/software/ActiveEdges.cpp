// Active edges and fill rules: edges enter the active list from their row
// buckets, are kept sorted by x and stepped row by row; walking them left
// to right applies their rules to the list of fills inside, and every
// visible change of that list flushes the span since the last one.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "render/software/ActiveEdgeWalk.h"
#include "render/software/RActiveEdge.h"
#include "render/software/RasterAllocators.h"
#include "render/software/Rasterizer.h"
#include "render/software/StackColourCache.h"

std::atomic<uint64_t> Rasterizer::s_activeListsCompacted{0};

namespace {

using edgewalk::roundFloat;
using edgewalk::roundPosition;

bool isPixelAligned(int32_t value, int aa) {
    return (value & (aa - 1)) == 0;
}

}  // namespace

void Rasterizer::insertEdges(int32_t bucketRow, int32_t targetRow) {
    int32_t index = bucketRow - m_clip.ymin;
    if (index < 0 || size_t(index) >= m_buckets.size()) {
        return;
    }
    // While the list is in order of x, each edge has one place in it:
    // after every edge at its x or left of it. The bucket's edges go in
    // ordered by x (those at one x as the bucket has them), each found from
    // the last one's place, so that a row's edges cost one walk of the
    // list, not one each; the list comes out as linking them one by one
    // leaves it. Edges that moved since the last sort are walked to one by
    // one, as they come.
    const bool ordered = shortcuts && !m_needsSort && !m_activeInArray;
    m_enteringEdges.clear();
    for (REdge* edge = m_buckets[size_t(index)]; edge; edge = edge->bucketNext) {
        if (edge->curve.anchor2.y <= targetRow) {
            continue;
        }
        RActiveEdge* active = static_cast<RActiveEdge*>(m_allocators->activeEdges.alloc());
        if (!active) {
            break;  // the row is painted without the remaining edges
        }
        active->colour1 = edge->colour1->forThread(this);
        active->colour2 = edge->colour2 ? edge->colour2->forThread(this) : nullptr;
        if (!active->colour1 || (edge->colour2 && !active->colour2)) {
            break;
        }
        setupActiveEdge(active, *edge, targetRow);
        m_edgeClassCount[active->edgeClass]++;
        m_enteredSinceCompact++;
        m_movingEdges += active->kind != kEdgeVertical;
        if (m_activeInArray) {
            // The one-fill walk puts it in place (its array has room).
            m_activeArray[m_activeArrayCount++] = active;
            m_activeEdgeChanges++;
        } else if (ordered) {
            m_enteringEdges.push_back(active);
        } else {
            linkActiveEdge(active);
        }
    }
    if (m_enteringEdges.size() > 1) {
        std::stable_sort(m_enteringEdges.begin(), m_enteringEdges.end(),
                         [](const RActiveEdge* a, const RActiveEdge* b) { return a->x < b->x; });
    }
    for (RActiveEdge* active : m_enteringEdges) {
        linkActiveEdge(active);
    }
}

void Rasterizer::linkActiveEdge(RActiveEdge* active) {
    // Sorted insertion from the node inserted last; equal x stays before.
    RActiveEdge* at = m_lastInserted ? m_lastInserted : m_activeEdges;
    if (!at) {
        active->prev = active->next = nullptr;
        m_activeEdges = active;
    } else if (at->x <= active->x) {
        while (at->next && at->next->x <= active->x) {
            at = at->next;
        }
        active->prev = at;
        active->next = at->next;
        if (at->next) {
            at->next->prev = active;
        }
        at->next = active;
    } else {
        while (at->prev && at->prev->x > active->x) {
            at = at->prev;
        }
        active->next = at;
        active->prev = at->prev;
        if (at->prev) {
            at->prev->next = active;
        } else {
            m_activeEdges = active;
        }
        at->prev = active;
    }
    m_lastInserted = active;
    m_activeEdgeChanges++;
}

void Rasterizer::compactActiveEdges() {
    // Short lists stay in the caches whatever their order.
    constexpr size_t kLongList = 512;
    const size_t count = activeEdgeCount();
    if (!shortcuts || m_activeInArray || count < kLongList || m_enteredSinceCompact * 8 < count) {
        return;
    }
    // The copies are made first and linked after, so that the block may
    // grow meanwhile; the other block holds the list until then.
    std::vector<RActiveEdge>& block = m_compactEdges[m_compactBlock];
    size_t lastInserted = SIZE_MAX;
    try {
        block.clear();
        block.reserve(count);
        for (const RActiveEdge* a = m_activeEdges; a; a = a->next) {
            if (a == m_lastInserted) {
                lastInserted = block.size();
            }
            block.push_back(*a);
        }
    } catch (const std::bad_alloc&) {
        return;
    }
    m_compactBlock ^= 1;
    m_enteredSinceCompact = 0;
    RActiveEdge* previous = nullptr;
    for (RActiveEdge& copy : block) {
        copy.prev = previous;
        copy.next = nullptr;
        if (previous) {
            previous->next = &copy;
        }
        previous = &copy;
    }
    m_activeEdges = block.empty() ? nullptr : &block.front();
    m_lastInserted = lastInserted != SIZE_MAX ? &block[lastInserted] : nullptr;
    s_activeListsCompacted.fetch_add(1, std::memory_order_relaxed);
}

void Rasterizer::setupActiveEdge(RActiveEdge* active, const REdge& edge, int32_t targetRow) {
    const SCURVE& c = edge.curve;
    int32_t x0 = c.anchor1.x, y0 = c.anchor1.y;
    int32_t cx = c.control.x, cy = c.control.y;
    int32_t x1 = c.anchor2.x, y1 = c.anchor2.y;
    active->yStart = y0;
    active->yEnd = y1;
    active->rule = edge.rule;
    active->dir = int8_t(edge.dir & 0xFF);
    int64_t rows = int64_t(y1) - y0;
    int64_t steps = 2 * rows;
    bool curve = !c.isLine && steps > 0 && steps < kReciprocalTableSize;

    bool aligned = !curve && x0 == x1 && isPixelAligned(x0, m_aa) &&
                   !(y0 > m_clip.ymin && !isPixelAligned(y0, m_aa)) &&
                   !(y1 < m_clip.ymax && !isPixelAligned(y1, m_aa));
    active->edgeClass = aligned ? 1 : 2;

    if (shortcuts && curve && x0 == cx && cx == x1 && (!m_floatStepping || std::abs(x0) < (1 << 24))) {
        // Its differences in x are all 0, so stepping it would keep x0 on
        // every row (exact in float too below 2^24): it is a vertical line,
        // and the rows it spans can be merged like those of any vertical
        // edge.
        active->kind = kEdgeVertical;
        active->x = x0;
        return;
    }
    if (!curve) {
        int64_t dxLine = int64_t(x1) - x0;
        if (m_floatStepping) {
            float slope = rows == 0 ? float(dxLine) : float(dxLine) / float(rows);
            active->kind = slope == 0.0f ? kEdgeVertical : kEdgeFloatLine;
            active->floatLine = {float(x0), slope, y0};
            active->x = roundFloat(float(x0) + slope * float(int64_t(targetRow) - y0));
        } else {
            int64_t slope = rows == 0 ? dxLine * 65536 : dxLine * 65536 / rows;
            active->kind = slope == 0 ? kEdgeVertical : kEdgeLine;
            active->line.slope = slope;
            active->line.position = int64_t(x0) * 65536 + (int64_t(targetRow) - y0) * slope;
            active->x = roundPosition(active->line.position);
        }
        return;
    }

    int64_t ax = int64_t(x0) + x1 - 2 * int64_t(cx);
    int64_t ay = int64_t(y0) + y1 - 2 * int64_t(cy);
    if (m_floatStepping) {
        active->kind = m_aa > 1 ? kEdgeFloatCurve : kEdgeFloatCurveExact;
        float inv = gRecipFloatTable[steps];
        auto& fc = active->floatCurve;
        fc.ddx = inv * inv * 2.0f * float(ax);
        fc.ddy = inv * inv * 2.0f * float(ay);
        // The first step also carries half the second difference, so that
        // the steps land on the curve.
        fc.dx = inv * 2.0f * float(int64_t(cx) - x0) + fc.ddx * 0.5f;
        fc.dy = inv * 2.0f * float(int64_t(cy) - y0) + fc.ddy * 0.5f;
        fc.x = fc.previousX = float(x0);
        fc.y = fc.previousY = float(y0);
        fc.steps = int32_t(steps);
    } else {
        active->kind = m_aa > 1 ? kEdgeCurve : kEdgeCurveExact;
        int64_t recip = gRecipTable[steps];  // 2^24 / steps
        int64_t second = ((recip * recip + (int64_t(1) << 23)) >> 23) & ~int64_t(1);
        auto& cv = active->curve;
        cv.ddx = second * ax;
        cv.ddy = second * ay;
        cv.dx = 2 * recip * (int64_t(cx) - x0) + cv.ddx / 2;
        cv.dy = 2 * recip * (int64_t(cy) - y0) + cv.ddy / 2;
        cv.x = cv.previousX = int64_t(x0) * 65536;
        cv.y = cv.previousY = int64_t(y0) * 65536;
        cv.steps = int32_t(steps);
    }
    active->x = x0;
    stepActiveEdge(active, targetRow);
}

void Rasterizer::sortActiveEdges() {
    if (!m_needsSort) {
        return;
    }
    m_needsSort = false;
    RActiveEdge* node = m_activeEdges ? m_activeEdges->next : nullptr;
    while (node) {
        RActiveEdge* following = node->next;
        if (node->x < node->prev->x) {
            // Unlink, then place after the last node with x not above it.
            node->prev->next = node->next;
            if (node->next) {
                node->next->prev = node->prev;
            }
            RActiveEdge* at = node->prev;
            while (at && at->x > node->x) {
                at = at->prev;
            }
            if (at) {
                node->prev = at;
                node->next = at->next;
                at->next->prev = node;
                at->next = node;
            } else {
                node->prev = nullptr;
                node->next = m_activeEdges;
                m_activeEdges->prev = node;
                m_activeEdges = node;
            }
        }
        node = following;
    }
}

void Rasterizer::clearColourList() {
    for (RColor* fill = m_colourTop; fill;) {
        RColor* next = fill->listNext;
        fill->insideCount = 0;
        fill->listNext = fill->listPrev = nullptr;
        fill = next;
    }
    m_colourTop = m_colourBottom = nullptr;
    m_topOpaque = nullptr;
    m_lastPlaced = nullptr;
    m_stackKey = 0;
}

// Inlined into the row walks: it runs once per active edge per sub-row.
[[gnu::always_inline]] inline void Rasterizer::crossEdge(RActiveEdge* a) {
    if (a->rule == kRuleWinding) {
        applyRule(a->colour1, a->dir, a->x);
    } else {
        toggle(a->colour1, a->x);
        if (a->rule == kRuleTwoSided && a->colour2) {
            toggle(a->colour2, a->x);
        }
    }
}

void Rasterizer::processRow(int32_t y, int32_t rowStep) {
    if (m_partialRow) {
        processPartialRow(y, rowStep);
        return;
    }
    if (m_spansToCells && rowStep == 1 && walkCellSubRows(y)) {
        return;
    }
    if (m_aa == 1) {
        setRowDestination(y >> m_rowShift);
    } else {
        startSubRowSpans();
    }
    m_spanStart = m_clip.xmin;
    clearColourList();
    auto walk = [&](auto cross) {
        for (RActiveEdge* a = m_activeEdges; a;) {
            RActiveEdge* next = a->next;
            // The fill of the edge two ahead is asked for from memory
            // while this one is crossed: a long row's fills lie apart.
            if (next && next->next) {
                __builtin_prefetch(next->next->colour1);
            }
            cross(a);
            advanceActiveEdge(a, y, rowStep);
            a = next;
        }
    };
    // A fill whose edges go by both rules may be left inside past the last
    // edge: its span reaches the clip's right end.
    if (m_spansToCells) {
        walk([this](RActiveEdge* a) {
            crossOpaqueSolidEdge(a, [this, x = a->x] {
                addSpanToCells(m_spanStart, x, m_colourTop, m_subRowWeight);
                m_spanStart = x;
            });
        });
        if (m_colourTop) {
            addSpanToCells(m_spanStart, m_clip.xmax, m_colourTop, m_subRowWeight);
        }
    } else {
        walk([this](RActiveEdge* a) { crossEdge(a); });
        if (m_colourTop && m_spanStart < m_clip.xmax) {
            flushSpan(m_clip.xmax);
        }
    }
    clearColourList();
}

void Rasterizer::holdColourList() {
    // The fills inside leave the list but keep their counts.
    for (RColor* fill = m_colourTop; fill;) {
        RColor* next = fill->listNext;
        fill->listNext = fill->listPrev = nullptr;
        m_heldFills.push_back(fill);
        fill = next;
    }
    m_colourTop = m_colourBottom = nullptr;
    m_topOpaque = nullptr;
    m_stackKey = 0;
}

void Rasterizer::enterRedrawn(int32_t from) {
    // The list as it stands at `from`: the fills counted inside, in the
    // order their keys give (no two keys are equal in such a pass).
    for (RColor* fill : m_heldFills) {
        if (fill->insideCount && fill != m_colourTop && !fill->listPrev) {
            // A remembered neighbour may be counted inside but not listed yet.
            fill->rememberedNeighbour = nullptr;
            linkFill(fill, placeOf(fill));
        }
    }
    m_heldFills.clear();
    m_spanStart = from;
}

void Rasterizer::processPartialRow(int32_t y, int32_t rowStep) {
    // Outside the stretches redrawn the edges only count their fills in
    // and out; inside, they work as on a whole row. Walked apart, a stretch
    // is walked on the sub-rows where it changes, standing for those up to
    // its next change, and a span open at its end is flushed there; else
    // every stretch is walked on every sub-row, and an open span is flushed
    // where the whole row would flush it, at the next visible change (what
    // it paints past the end is copied over).
    int subRow = y & (m_aa - 1);
    // A stretch cut at the clip's left may hold edges that lie left of it:
    // on the sub-rows where it changes, the walk starts at the first edge.
    bool cutAtLeft = !m_redrawn.empty() && m_redrawn.front().from == m_clip.xmin &&
                     (m_redrawn.front().changes >> subRow & 1);
    if (m_stretchesApart && subRow > 0 && m_stretchStartsKnown && !cutAtLeft) {
        processChangedStretches(y, rowStep);
        return;
    }
    startSubRowSpans();
    m_spanStart = m_clip.xmin;
    clearColourList();
    m_heldFills.clear();
    int32_t segmentWeight = m_subRowWeight;
    int32_t pixelRowEnd = y - subRow + m_aa;
    // On the first sub-row of a row walked apart, where each stretch starts.
    bool noteStarts = m_stretchesApart && subRow == 0;
    bool startsLost = false;
    RActiveEdge* lastLasting = nullptr;  // the last edge met that lasts the row
    if (noteStarts) {
        m_stretchStarts.clear();
        m_stretchFills.clear();
    }
    auto noteStart = [&] {
        try {
            uint32_t first = uint32_t(m_stretchFills.size());
            for (RColor* fill = m_colourTop; fill; fill = fill->listNext) {
                m_stretchFills.push_back({fill, fill->insideCount});
            }
            m_stretchStarts.push_back({first, uint32_t(m_stretchFills.size()), lastLasting});
        } catch (const std::bad_alloc&) {
            startsLost = true;
        }
    };
    bool listed = false;    // the list is kept, the edges apply their rules
    int32_t coveredTo = 0;  // ... until a flush reaches this
    const Stretch* stretch = m_redrawn.data();
    const Stretch* stretchesEnd = stretch + m_redrawn.size();
    int32_t nextFrom = stretch < stretchesEnd ? stretch->from : INT32_MAX;
    auto count = [this](RColor* fill, uint8_t inside) {
        if (!fill->insideCount && inside) {
            m_heldFills.push_back(fill);
        }
        fill->insideCount = inside;
    };
    auto closeStretch = [&] {
        if (m_spanStart < coveredTo) {
            flushSpan(coveredTo);
        }
        holdColourList();
        listed = false;
    };
    auto countEdge = [&](const RActiveEdge* a) { countCrossing(*a, count); };
    // Vertical edges only: none moves out of order.
    auto advance = [&](RActiveEdge* a) {
        if (int64_t(y) + rowStep >= a->yEnd) {
            removeActiveEdge(a);
        } else if (a->yEnd >= pixelRowEnd) {
            lastLasting = a;
        }
    };
    for (RActiveEdge* a = m_activeEdges; a;) {
        if (!listed) {
            // Up to the next stretch the edges only count.
            int32_t bound =
                m_stretchesApart ? (stretch < stretchesEnd ? stretch->from : INT32_MAX) : nextFrom;
            while (a && a->x < bound) {
                RActiveEdge* following = a->next;
                countEdge(a);
                advance(a);
                a = following;
            }
            if (!a) {
                break;
            }
        }
        RActiveEdge* following = a->next;
        if (m_stretchesApart) {
            for (;;) {
                if (listed && a->x >= coveredTo) {
                    closeStretch();
                }
                if (stretch == stretchesEnd || stretch->from > a->x) {
                    break;
                }
                // A stretch this edge lies in or past (the list is not kept:
                // the last one ended before it).
                if (subRow == 0 || (stretch->changes >> subRow & 1)) {
                    uint32_t later = stretch->changes >> (subRow + 1);
                    enterRedrawn(stretch->from);
                    if (noteStarts) {
                        noteStart();
                    }
                    listed = true;
                    coveredTo = stretch->to;
                    m_subRowWeight = later ? std::countr_zero(later) + 1 : m_aa - subRow;
                }
                stretch++;
            }
        } else if (a->x >= nextFrom) {
            // The stretches this edge lies in or past.
            if (!listed) {
                enterRedrawn(stretch->from);
                listed = true;
            }
            do {
                coveredTo = stretch->to;
                stretch++;
            } while (stretch < stretchesEnd && stretch->from <= a->x);
            nextFrom = stretch < stretchesEnd ? stretch->from : INT32_MAX;
        }
        if (listed) {
            crossEdge(a);
            if (!m_stretchesApart && m_spanStart >= coveredTo) {
                holdColourList();
                listed = false;
            }
        } else {
            countEdge(a);
        }
        advance(a);
        a = following;
    }
    // A span left open in a stretch, as on a whole row, reaches past it.
    if (listed && m_colourTop && m_spanStart < coveredTo) {
        flushSpan(coveredTo);
    }
    for (RColor* fill : m_heldFills) {
        fill->insideCount = 0;
    }
    m_heldFills.clear();
    clearColourList();
    m_subRowWeight = segmentWeight;
    // A stretch no edge reached on the first sub-row is not known.
    m_stretchStartsKnown = noteStarts && !startsLost && m_stretchStarts.size() == m_redrawn.size();
}

void Rasterizer::processChangedStretches(int32_t y, int32_t rowStep) {
    // A later sub-row of a row walked apart: only the stretches that change
    // on it are walked, each from the fills inside at its start; outside
    // them the edges are not met, but those that end with the segment
    // leave.
    startSubRowSpans();
    clearColourList();
    int32_t segmentWeight = m_subRowWeight;
    int subRow = y & (m_aa - 1);
    for (size_t i = 0; i < m_redrawn.size(); i++) {
        const Stretch& stretch = m_redrawn[i];
        if (!(stretch.changes >> subRow & 1)) {
            continue;
        }
        const StretchStart& start = m_stretchStarts[i];
        RActiveEdge* a = start.anchor ? start.anchor->next : m_activeEdges;
        while (a && a->x < stretch.from) {
            a = a->next;
        }
        if (!a) {
            break;  // as on the whole walk, no stretch from here on is entered
        }
        RColor* above = nullptr;
        for (uint32_t k = start.firstFill; k < start.endFill; k++) {
            RColor* fill = m_stretchFills[k].fill;
            fill->insideCount = m_stretchFills[k].count;
            linkFill(fill, above);
            above = fill;
        }
        m_spanStart = stretch.from;
        uint32_t later = stretch.changes >> (subRow + 1);
        m_subRowWeight = later ? std::countr_zero(later) + 1 : m_aa - subRow;
        for (; a && a->x < stretch.to; a = a->next) {
            crossEdge(a);
        }
        // A span open at the stretch's end is flushed there when an edge
        // lies past it or a fill is left inside, as the whole walk flushes it.
        if ((a || m_colourTop) && m_spanStart < stretch.to) {
            flushSpan(stretch.to);
        }
        clearColourList();
    }
    bool edgesEnd = m_rowEndRows >> (subRow + rowStep) & 1;
    for (RActiveEdge* a = edgesEnd ? m_activeEdges : nullptr; a;) {
        RActiveEdge* next = a->next;
        if (int64_t(y) + rowStep >= a->yEnd) {
            removeActiveEdge(a);
        }
        a = next;
    }
    m_subRowWeight = segmentWeight;
}

void Rasterizer::startSubRowSpans() {
    if (!m_runs) {
        newRunList();  // without one the row is skipped; the edges still step
    }
    m_runCursor = m_runs;
    if (m_recordingSpans) {
        m_segmentStart[m_segmentCount] = int32_t(m_spanEnds.size());
        m_segmentWeight[m_segmentCount] = m_subRowWeight;
        m_segmentReplayed[m_segmentCount] = false;
        m_aboveCursor = m_segmentCount > 0 ? size_t(m_segmentStart[m_segmentCount - 1]) : 0;
        m_aboveEnd = m_spanEnds.size();
        m_segmentCount++;
    }
}

void Rasterizer::advanceActiveEdges(int32_t y, int32_t rowStep) {
    for (RActiveEdge* a = m_activeEdges; a;) {
        RActiveEdge* next = a->next;
        advanceActiveEdge(a, y, rowStep);
        a = next;
    }
}

// Inlined into the row walk, as the stepping it calls.
[[gnu::always_inline]] inline void Rasterizer::advanceActiveEdge(RActiveEdge* a, int32_t y, int32_t rowStep) {
    if (int64_t(y) + rowStep < a->yEnd) {
        if (a->kind != kEdgeVertical) {
            stepActiveEdge(a, y + rowStep);
        }
        // The edges before this one are stepped already: the list needs
        // sorting only where a pair of them came out of order.
        if (a->prev && a->x < a->prev->x) {
            m_needsSort = true;
        }
    } else {
        removeActiveEdge(a);
    }
}

void Rasterizer::removeActiveEdge(RActiveEdge* a) {
    // (Held in the one-fill walk's array, the edge is taken out there.)
    if (!m_activeInArray) {
        if (a->prev) {
            a->prev->next = a->next;
        } else {
            m_activeEdges = a->next;
        }
        if (a->next) {
            a->next->prev = a->prev;
        }
        if (m_lastInserted == a) {
            m_lastInserted = a->prev ? a->prev : a->next;
        }
    }
    m_edgeClassCount[a->edgeClass]--;
    m_movingEdges -= a->kind != kEdgeVertical;
    m_activeEdgeChanges++;
    if (m_partialRows) {
        if (a->kind == kEdgeVertical) {
            noteEndedEdge(a);
        } else {
            m_endedNowMoved = true;
        }
    }
}

void Rasterizer::toggle(RColor* fill, int32_t x) {
    if (fill->insideCount) {
        removeFill(fill, x);
        fill->insideCount = 0;
    } else {
        insertFill(fill, x);
        fill->insideCount = 1;
    }
}

void Rasterizer::applyRule(RColor* fill, int delta, int32_t x) {
    if (fill->insideCount) {
        // The span up to x is flushed while the fill is still counted in:
        // a clip colour's count gates the fills painted in that span.
        uint8_t count = uint8_t(fill->insideCount + delta);
        if (count == 0) {
            removeFill(fill, x);
        }
        fill->insideCount = count;
        return;
    }
    uint8_t count = uint8_t(delta);
    if (count == 0) {
        return;
    }
    insertFill(fill, x);
    fill->insideCount = count;
}

namespace {

// Inlined into the insertions and removals: they run for every fill an
// edge brings in or takes out.
[[gnu::always_inline]] inline bool showsBelow(const RColor* topOpaque, const RColor* top, const RColor* above) {
    // Hidden when an opaque fill lies above the changed one. The list is
    // sorted by order key, so the topmost opaque fill's key mostly tells.
    if (!above || !topOpaque) {
        return true;
    }
    if (topOpaque == above || topOpaque->orderKey > above->orderKey) {
        return false;
    }
    if (topOpaque->orderKey < above->orderKey) {
        return true;
    }
    for (const RColor* fill = top; fill; fill = fill->listNext) {
        if (fill->hidesBelow()) {
            return false;
        }
        if (fill == above) {
            break;
        }
    }
    return true;
}

}  // namespace

bool Rasterizer::isVisibleChange(const RColor* above) const {
    return showsBelow(m_topOpaque, m_colourTop, above);
}

void Rasterizer::insertFill(RColor* fill, int32_t x) {
    RColor* above = placeOf(fill);
    // A clip colour gates fills above it, which the fills between may not
    // hide: its change always ends the span.
    if (showsBelow(m_topOpaque, m_colourTop, above) || (m_clipLayers && fill->fillType() == FillType::Clip)) {
        flushSpan(x);
    }
    linkFill(fill, above);
}

[[gnu::always_inline]] inline void Rasterizer::linkFill(RColor* fill, RColor* above) {
    edgewalk::linkBelow(m_colourTop, m_colourBottom, fill, above);
    m_stackKey ^= StackColourCache::keyOf(fill);
    if (fill->hidesBelow() && (!m_topOpaque || liesAbove(fill, m_topOpaque))) {
        m_topOpaque = fill;
    }
}

bool Rasterizer::liesAbove(const RColor* fill, const RColor* other) const {
    if (fill->orderKey != other->orderKey) {
        return fill->orderKey > other->orderKey;
    }
    for (const RColor* at = fill->listNext; at; at = at->listNext) {
        if (at == other) {
            return true;
        }
    }
    return false;
}

void Rasterizer::removeFill(RColor* fill, int32_t x) {
    if (showsBelow(m_topOpaque, m_colourTop, fill->listPrev) ||
        (m_clipLayers && fill->fillType() == FillType::Clip)) {
        flushSpan(x);
    }
    if (fill == m_topOpaque) {
        m_topOpaque = fill->listNext;
        while (m_topOpaque && !m_topOpaque->hidesBelow()) {
            m_topOpaque = m_topOpaque->listNext;
        }
    }
    edgewalk::unlink(m_colourTop, m_colourBottom, fill);
    m_stackKey ^= StackColourCache::keyOf(fill);
}

void Rasterizer::flushSpan(int32_t x) {
    if (m_aa == 1) {
        flushSpanToPixels(x);
    } else {
        flushSpanToRuns(x);
    }
    m_spanStart = x;
}

void Rasterizer::flushSpanToPixels(int32_t x) {
    int32_t x0 = std::max(m_spanStart >> m_rowShift, m_bounds.xmin);
    int32_t x1 = std::min(x >> m_rowShift, m_bounds.xmax);
    if (x0 >= x1 || !m_colourTop) {
        return;
    }
    RColor* stack[255];
    int limit = m_fastPath ? m_maxStack : 255;
    int count = 0;
    for (RColor* fill = m_colourTop; fill; fill = fill->listNext) {
        if (m_clipLayers && !fill->isShown()) {
            continue;  // a clip colour, or outside a mask that gates it
        }
        stack[count < limit ? count : limit - 1] = fill;
        count = std::min(count + 1, limit);
        if (fill->isOpaque()) {
            break;
        }
    }
    if (count == 0) {
        return;
    }
    if (stack[0]->isOpaque()) {
        paintOpaqueTop(stack[0], x0, x1, m_repeatRows);
        return;
    }
    compositeStack(x0, x1, stack, count, m_repeatRows);
}

bool Rasterizer::hitTest(REdge* edges, RColor* fills, SPOINT point) {
    bool applied = false;
    for (REdge* edge = edges; edge; edge = edge->next) {
        const SCURVE& c = edge->curve;
        if (!edge->colour1 || point.y < c.anchor1.y || point.y >= c.anchor2.y ||
            c.rayCrossings(point, 0) == 0) {
            continue;
        }
        applied = true;
        RColor* fill = edge->colour1;
        if (edge->rule == kRuleWinding) {
            fill->insideCount = uint8_t(fill->insideCount + int8_t(edge->dir & 0xFF));
        } else {
            fill->insideCount = fill->insideCount ? 0 : 1;
            if (edge->rule == kRuleTwoSided && edge->colour2) {
                edge->colour2->insideCount = edge->colour2->insideCount ? 0 : 1;
            }
        }
    }
    if (!applied) {
        return false;
    }
    bool inside = false;
    for (RColor* fill = fills; fill; fill = fill->chainNext) {
        inside |= fill->insideCount != 0;
        fill->insideCount = 0;
    }
    return inside;
}
