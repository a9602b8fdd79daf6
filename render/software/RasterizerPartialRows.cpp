// Pixel rows redrawn in part. With every edge vertical, sub-row k of a pixel
// row crosses the edges that sub-row k of the row above crossed, except
// those that start or end within the two rows. Those change what lies
// inside only between them (or from them on, when they leave a fill
// inside), so outside that stretch every sample of the two rows is alike
// and so are the bytes painted from them: the stretch is redrawn, the rest
// of the row copied from above. Copying needs the row above painted by
// this thread in this pass, an opaque background under everything (so that
// every pixel was written), plain solid fills (the same colour on every
// row), no destination read back and no dither.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "render/software/RActiveEdge.h"
#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"

namespace {

// More groups than this in one row: the row is drawn whole.
constexpr size_t kMaxRowEventGroups = 64;

}  // namespace

bool Rasterizer::isPlainSolid(const RColor* fill) {
    return !fill || (fill->fillType() == FillType::Solid && !fill->layerStack());
}

void Rasterizer::notePlainSolids() {
    // Whether every queued edge bounds plain solids only: then a row's
    // plan looks only at the edges that start or end near it.
    m_queuedPlainSolids = true;
    for (const REdge* bucket : m_buckets) {
        for (const REdge* edge = bucket; edge && m_queuedPlainSolids; edge = edge->bucketNext) {
            m_queuedPlainSolids =
                isPlainSolid(edge->colour1) && (edge->rule != kRuleTwoSided || isPlainSolid(edge->colour2));
        }
    }
    noteFillWays();
}

void Rasterizer::noteFillWays() {
    // Where the pass counts fills both ways, each fill (as this thread
    // sees it) notes the ways of its own edges once, so that rows need not
    // gather them from their edges. Without a thread's view of some fill,
    // rows gather them.
    m_fillWaysNoted = false;
    if (m_queuedCounting != (kCountedByToggles | kCountedByWinding)) {
        return;
    }
    auto forEachFill = [this](auto note) {
        for (const REdge* bucket : m_buckets) {
            for (const REdge* edge = bucket; edge; edge = edge->bucketNext) {
                RColor* colour1 = edge->colour1->forThread(this);
                RColor* colour2 =
                    edge->rule == kRuleTwoSided && edge->colour2 ? edge->colour2->forThread(this) : nullptr;
                if (!colour1 || (edge->rule == kRuleTwoSided && edge->colour2 && !colour2)) {
                    return false;
                }
                note(colour1, countingOf(edge->rule));
                if (colour2) {
                    note(colour2, kCountedByToggles);
                }
            }
        }
        return true;
    };
    // Notes of an earlier pass go first.
    m_fillWaysNoted = forEachFill([](RColor* fill, uint8_t) { fill->countedBy = 0; }) &&
                      forEachFill([](RColor* fill, uint8_t ways) { fill->countedBy |= ways; });
}

void Rasterizer::noteEndedEdge(const RActiveEdge* a) {
    try {
        m_endedNow.push_back({a->x, a->yStart, a->yEnd, a->colour1,
                              a->rule == kRuleTwoSided ? a->colour2 : nullptr, a->rule, a->dir});
    } catch (const std::bad_alloc&) {
        m_endedLost = true;
    }
}

bool Rasterizer::addRowEvent(RColor* fill, int32_t x, int32_t yStart, int32_t yEnd, uint8_t rule, int8_t dir,
                             int32_t y) {
    // Edges are told apart by the rows they start and end on only within
    // the two pixel rows: elsewhere they are present on every sub-row.
    int32_t start = yStart > y - m_aa ? yStart : INT32_MIN;
    int32_t end = yEnd < y + m_aa ? yEnd : INT32_MAX;
    auto group = std::find_if(m_eventGroups.begin(), m_eventGroups.end(), [&](const RowEventGroup& g) {
        return g.fill == fill && g.yStart == start && g.yEnd == end;
    });
    if (group == m_eventGroups.end()) {
        if (m_eventGroups.size() == kMaxRowEventGroups) {
            return false;
        }
        m_eventGroups.push_back({fill, start, end, x, x, 0, 0});
        group = m_eventGroups.end() - 1;
    }
    group->xMin = std::min(group->xMin, x);
    group->xMax = std::max(group->xMax, x);
    if (rule == kRuleWinding) {
        group->winding += dir;
    } else {
        group->toggles ^= 1;
    }
    return true;
}

bool Rasterizer::planPartialRow(int32_t y) {
    int32_t pixelRow = y >> m_aaShift;
    if (m_lastRowPainted != pixelRow - 1 || m_movingEdges > 0 || m_endedAboveMoved || m_endedLost) {
        return false;
    }
    if (!m_plainSolidsNoted) {
        notePlainSolids();
        m_plainSolidsNoted = true;
    }
    m_eventGroups.clear();
    m_redrawn.clear();
    m_rowChangeRows = m_rowEndRows = 0;
    m_stretchStartsKnown = false;
    // Every edge of the two rows: those active now, those that ended in
    // the row above and those that start below this row's first sub-row.
    // `visit(x, yStart, yEnd, colour1, colour2, rule, dir)` answers whether
    // the plan goes on.
    // With `everyEdge` false, of the active edges only those that start or
    // end within the two rows.
    int32_t windowStart = y - m_aa, windowEnd = y + m_aa;  // rows (windowStart, windowEnd)
    auto forEachEdge = [&](auto visit, bool everyEdge = true) {
        for (const RActiveEdge* a = m_activeEdges; a; a = a->next) {
            if (!everyEdge && a->yStart <= windowStart && a->yEnd > windowEnd) {
                continue;
            }
            if (!visit(a->x, a->yStart, a->yEnd, a->colour1, a->rule == kRuleTwoSided ? a->colour2 : nullptr,
                       a->rule, a->dir)) {
                return false;
            }
        }
        for (const EndedEdge& e : m_endedAbove) {
            if (!visit(e.x, e.yStart, e.yEnd, e.colour1, e.colour2, e.rule, e.dir)) {
                return false;
            }
        }
        for (int32_t r = y + 1; r < y + m_aa; r++) {
            int32_t index = r - m_clip.ymin;
            if (index < 0 || size_t(index) >= m_buckets.size()) {
                continue;
            }
            if (m_buckets[size_t(index)]) {
                m_rowChangeRows |= uint32_t(1) << (r - y);
            }
            for (REdge* edge = m_buckets[size_t(index)]; edge; edge = edge->bucketNext) {
                const SCURVE& c = edge->curve;
                if (c.anchor2.y <= r) {
                    continue;  // never enters
                }
                bool vertical = c.anchor1.x == c.anchor2.x &&
                                (c.isLine || (c.control.x == c.anchor1.x &&
                                              (!m_floatStepping || std::abs(c.anchor1.x) < (1 << 24))));
                RColor* colour1 = edge->colour1->forThread(this);
                RColor* colour2 =
                    edge->rule == kRuleTwoSided && edge->colour2 ? edge->colour2->forThread(this) : nullptr;
                if (!vertical || !colour1 || (edge->rule == kRuleTwoSided && edge->colour2 && !colour2) ||
                    !visit(c.anchor1.x, r, c.anchor2.y, colour1, colour2, edge->rule,
                           int8_t(edge->dir & 0xFF))) {
                    return false;
                }
            }
        }
        return true;
    };
    // Fills are counted by toggles or by winding; a fill counted both ways
    // does not add up crossing by crossing, so its changes are not bounded.
    // Where the pass has edges of both ways and the fills have not noted
    // theirs, the counts (all 0 between rows) note each fill's ways in the
    // two rows meanwhile.
    bool bothWays = m_queuedCounting == (kCountedByToggles | kCountedByWinding);
    bool gatherWays = bothWays && !m_fillWaysNoted;
    // The active edges, as their classes count them.
    size_t edges = activeEdgeCount();
    bool planned = true;
    try {
        planned = forEachEdge(
            [&](int32_t x, int32_t yStart, int32_t yEnd, RColor* c1, RColor* c2, uint8_t rule, int8_t dir) {
                edges++;
                if (yEnd > y && yEnd <= windowEnd) {
                    m_rowEndRows |= uint32_t(1) << (yEnd - y);
                    m_rowChangeRows |= yEnd < windowEnd ? uint32_t(1) << (yEnd - y) : 0;
                }
                if (gatherWays) {
                    c1->insideCount |= countingOf(rule);
                    if (c2) {
                        c2->insideCount |= kCountedByToggles;
                    }
                }
                bool event =
                    (yStart > windowStart && yStart < windowEnd) || (yEnd > windowStart && yEnd < windowEnd);
                return isPlainSolid(c1) && isPlainSolid(c2) &&
                       (!event || (addRowEvent(c1, x, yStart, yEnd, rule, dir, y) &&
                                   (!c2 || addRowEvent(c2, x, yStart, yEnd, kRuleEvenOdd, 0, y))));
            },
            gatherWays || !m_queuedPlainSolids);
    } catch (const std::bad_alloc&) {
        planned = false;
    }
    if (bothWays) {
        planned =
            planned && std::none_of(m_eventGroups.begin(), m_eventGroups.end(), [&](const RowEventGroup& g) {
                uint8_t ways = gatherWays ? g.fill->insideCount : g.fill->countedBy;
                return ways == (kCountedByToggles | kCountedByWinding);
            });
    }
    if (gatherWays) {
        forEachEdge([](int32_t, int32_t, int32_t, RColor* c1, RColor* c2, uint8_t, int8_t) {
            c1->insideCount = 0;
            if (c2) {
                c2->insideCount = 0;
            }
            return true;
        });
    }
    if (!planned) {
        return false;
    }
    // Each group's stretch, widened to whole pixels and one more on each
    // side, merged left to right.
    int32_t clipWidth = m_clip.xmax - m_clip.xmin;
    try {
        for (const RowEventGroup& g : m_eventGroups) {
            bool leavesInside = g.toggles != 0 || uint8_t(g.winding) != 0;
            int64_t from = ((int64_t(g.xMin) >> m_aaShift) - 1) << m_aaShift;
            int64_t to =
                leavesInside ? m_clip.xmax : ((((int64_t(g.xMax) + m_aa - 1) >> m_aaShift) + 1) << m_aaShift);
            from = std::max<int64_t>(from, m_clip.xmin);
            to = std::min<int64_t>(to, m_clip.xmax);
            if (from < to) {
                m_redrawn.push_back({int32_t(from), int32_t(to), 0});
            }
        }
        // Each edge holds at most its two fills, and each list handed back
        // holds no more fills than there are.
        m_heldFills.clear();
        m_heldFills.reserve(8 * edges + 8);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::sort(m_redrawn.begin(), m_redrawn.end(),
              [](const Stretch& a, const Stretch& b) { return a.from < b.from; });
    size_t merged = 0;
    for (const Stretch& s : m_redrawn) {
        if (merged > 0 && s.from <= m_redrawn[merged - 1].to) {
            m_redrawn[merged - 1].to = std::max(m_redrawn[merged - 1].to, s.to);
        } else {
            m_redrawn[merged++] = s;
        }
    }
    m_redrawn.resize(merged);
    markStretchChanges(y);
    int64_t redrawnWidth = 0;
    for (const Stretch& s : m_redrawn) {
        redrawnWidth += s.to - s.from;
    }
    // Only a row that changes nearly whole is drawn whole (measured: redrawing
    // even most of a row in part costs less than drawing it whole).
    return redrawnWidth * 8 <= int64_t(clipWidth) * 7;
}

void Rasterizer::copyUnchangedPixels(int32_t pixelRow) {
    setRowDestination(pixelRow - 1);
    const uint8_t* above = m_row.rowBits;
    setRowDestination(pixelRow);
    // Only 32-bit rows are copied (16-bit ones dither by row).
    auto copy = [&](int32_t from, int32_t to) {
        if (from < to) {
            size_t offset = size_t(from + m_row.xOffset) * 4;
            std::memcpy(m_row.rowBits + offset, above + offset, size_t(to - from) * 4);
        }
    };
    int32_t x = m_bounds.xmin;
    for (const Stretch& s : m_redrawn) {
        copy(x, s.from >> m_aaShift);
        x = s.to >> m_aaShift;
    }
    copy(x, m_bounds.xmax);
}

void Rasterizer::markStretchChanges(int32_t y) {
    // A stretch's sub-rows between its own changes cross the same edges, so
    // each stretch may be walked once for all of them with their weight;
    // then a span open at a stretch's end is flushed there. That flush is
    // one the whole row makes later, unless the fills inside never all
    // leave on that sub-row (the whole row then flushes at its end): so
    // only a row whose first sub-row leaves no fill inside, and whose
    // changes come in balanced groups, is walked so. (The plan let no group
    // of a fill counted both ways by the edges of the two rows through:
    // the others add up crossing by crossing.)
    m_stretchesApart = true;
    for (const RowEventGroup& g : m_eventGroups) {
        m_stretchesApart &= g.toggles == 0 && uint8_t(g.winding) == 0;
    }
    // Below a row walked apart, every sub-row of which left no fill inside,
    // the first sub-row differs by balanced groups only: it leaves none.
    if (m_stretchesApart && m_apartRow != (y >> m_aaShift) - 1) {
        int32_t inside = 0;  // fills counted inside
        auto count = [&inside](RColor* fill, uint8_t now) {
            inside += (now != 0) - (fill->insideCount != 0);
            fill->insideCount = now;
        };
        for (const RActiveEdge* a = m_activeEdges; a; a = a->next) {
            countCrossing(*a, count);
        }
        if (inside != 0) {
            m_stretchesApart = false;
            for (const RActiveEdge* a = m_activeEdges; a; a = a->next) {
                a->colour1->insideCount = 0;
                if (a->colour2) {
                    a->colour2->insideCount = 0;
                }
            }
        }
    }
    for (const RowEventGroup& g : m_eventGroups) {
        uint32_t bits = 0;
        for (int32_t row : {g.yStart, g.yEnd}) {
            if (row > y && row < y + m_aa) {
                bits |= uint32_t(1) << (row - y);
            }
        }
        // The stretch that holds the group (its part in the clip).
        int32_t x = std::max(g.xMin, m_clip.xmin);
        auto after = std::upper_bound(m_redrawn.begin(), m_redrawn.end(), x,
                                      [](int32_t value, const Stretch& s) { return value < s.from; });
        if (bits && after != m_redrawn.begin() && x < (after - 1)->to) {
            (after - 1)->changes |= bits;
        }
    }
}
