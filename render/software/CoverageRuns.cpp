// Anti-aliased coverage: on each sub-row the visible fill stacks are
// recorded over sub-pixel intervals (runs); at the end of the pixel row the
// runs become pixels. Whole pixels covered alike are painted as spans;
// pixels at run boundaries are averaged over their AA × AA samples.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <new>

#include "render/software/PixelCells.h"
#include "render/software/RActiveEdge.h"
#include "render/software/RRun.h"
#include "render/software/RasterAllocators.h"
#include "render/software/Rasterizer.h"
#include "render/software/StackColourCache.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The copies of cached stacks one pass keeps before it writes them row by
// row again.
constexpr size_t kPassStackBudget = size_t(1) << 20;

struct Rasterizer::Accumulator {
    static constexpr int32_t kNone = -32000;

    uint32_t sum[4] = {0, 0, 0, 0};
    int32_t x = kNone;
};

void Rasterizer::newRunList() {
    RRun* run = static_cast<RRun*>(m_allocators->runs.alloc());
    if (run) {
        std::memset(run, 0, sizeof(RRun));
        run->x0 = m_clip.xmin;
        run->x1 = m_clip.xmax;
    }
    m_runs = run;
}

RRun* Rasterizer::splitRun(RRun* run, int32_t x) {
    RRun* right = static_cast<RRun*>(m_allocators->runs.alloc());
    if (!right) {
        return nullptr;
    }
    // The record's fixed part in one copy of known size, then the entries
    // in use (mostly none or one).
    std::memcpy(right, run, offsetof(RRun, stacks));
    std::copy_n(run->stacks, run->entries, right->stacks);
    right->x0 = x;
    right->next = run->next;
    run->x1 = x;
    run->next = right;
    return right;
}

void Rasterizer::addSpanToRuns(int32_t start, int32_t end) {
    RRun* run = m_runCursor;
    if (!run || run->x0 >= end) {
        return;
    }
    while (run && run->x1 < start) {
        run = run->next;
    }
    if (!run) {
        m_runCursor = nullptr;
        return;
    }
    if (run->x0 < start) {
        run = splitRun(run, start);
        if (!run) {
            m_runCursor = nullptr;
            return;
        }
    }
    while (run && run->x0 < end) {
        if (end < run->x1) {
            RRun* right = splitRun(run, end);
            addStack(run);
            run = right ? right : run->next;
            break;
        }
        addStack(run);
        run = run->next;
    }
    m_runCursor = run;
}

namespace {

// Lanes modulo 2^16, as the sums keep them.
void addLanes(SpanPixel& sum, SpanPixel c, uint32_t times) {
#if defined(__SSE2__)
    __m128i lanes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(c.lane));
    __m128i total = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(sum.lane));
    total = _mm_add_epi16(total, _mm_mullo_epi16(lanes, _mm_set1_epi16(int16_t(times))));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(sum.lane), total);
#else
    for (int k = 0; k < 4; k++) {
        sum.lane[k] = uint16_t(sum.lane[k] + c.lane[k] * times);
    }
#endif
}

SpanPixel over(SpanPixel upper, SpanPixel c) {
    uint32_t inverse = 256 - upper.lane[kLaneAlpha];
    for (int k = 0; k < 4; k++) {
        c.lane[k] = uint16_t(upper.lane[k] + ((c.lane[k] * inverse) >> 8));
    }
    return c;
}

// The stack's solids composited bottom-up, as `over` would, in one register
// where the processor has them: lanes (c · (256 − upper alpha)) >> 8 from
// the 32-bit products' middle bits, plus the upper lanes, modulo 2^16.
SpanPixel composeSolids(RColor* const* fills, int depth) {
#if defined(__SSE2__)
    __m128i c = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(fills[depth - 1]->colour.lane));
    for (int j = depth - 2; j >= 0; j--) {
        __m128i upper = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(fills[j]->colour.lane));
        __m128i inverse = _mm_set1_epi16(int16_t(256 - fills[j]->colour.lane[kLaneAlpha]));
        __m128i low = _mm_mullo_epi16(c, inverse), high = _mm_mulhi_epu16(c, inverse);
        c = _mm_add_epi16(upper, _mm_or_si128(_mm_srli_epi16(low, 8), _mm_slli_epi16(high, 8)));
    }
    SpanPixel out;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out.lane), c);
    return out;
#else
    SpanPixel c = fills[depth - 1]->colour;
    for (int j = depth - 2; j >= 0; j--) {
        c = over(fills[j]->colour, c);
    }
    return c;
#endif
}

bool isSameStack(const RRun* run, int entry, const Rasterizer::SubRowStack& s) {
    RColor* const* stack = run->stack(entry);
    if (stack == s.written) {
        return true;
    }
    if (run->depth[entry] != s.depth) {
        return false;
    }
    RColor* const* fills = s.fillsWalked ? s.fills : s.written;
    for (int i = 0; i < s.depth; i++) {
        if (stack[i] != fills[i]) {
            return false;
        }
    }
    return true;
}

SpanPixel withOpaqueAlpha(SpanPixel c) {
    c.lane[kLaneAlpha] = (c.lane[kLaneAlpha] & 0xFF00) | 0xFF;
    return c;
}

}  // namespace

void Rasterizer::flushSpanToRuns(int32_t x) {
    // Rows in cells mode never come here: their walk hands spans to the
    // cells itself (crossOpaqueSolidEdge).
    m_subRowStack.built = false;
    if (m_recordingSpans) {
        if (recordAsAbove(x)) {
            return;
        }
        buildSubRowStack();
        const SubRowStack& s = m_subRowStack;
        bool opaqueTop = s.depth == 1 && !s.nonSolid && !s.needsBlend;
        // Other stacks of solids are recorded by their one written copy.
        if (s.depth == 0 || opaqueTop || (s.summable && s.cached && !s.overflowed && writtenStack())) {
            recordSpan(x);
            return;
        }
        // A stack of another kind: the row goes on in runs from here.
        replayRecordedSpans();
        m_recordingSpans = false;
        m_subRowStack.built = false;
    }
    addSpanToRuns(m_spanStart, x);
}

void Rasterizer::recordSpan(int32_t x) {
    const SubRowStack& s = m_subRowStack;
    try {
        RColor* top = s.depth ? s.fills[0] : nullptr;
        int32_t stack = -1;  // an opaque top alone or no fill: the top tells
        if (s.depth > 1 || s.needsBlend) {
            m_spanStacks.push_back({s.written, s.colour, m_stackKey, uint8_t(s.depth), s.needsBlend});
            stack = int32_t(m_spanStacks.size() - 1);
        }
        m_spanEnds.emplace_back(x, m_subRowWeight, -1, stack, top);
    } catch (const std::bad_alloc&) {
        // Without room to record, the row goes on in runs, with the stack
        // built again: the replay left the last recorded one.
        replayRecordedSpans();
        m_recordingSpans = false;
        m_subRowStack.built = false;
        addSpanToRuns(m_spanStart, x);
    }
}

bool Rasterizer::recordAsAbove(int32_t x) {
    // Sub-rows apart mostly cross the same edges: a span with the ends and
    // the fills of one the sub-rows above recorded is recorded as that one,
    // without building its stack, and resolved with it.
    if (m_segmentCount < 2) {
        return false;
    }
    while (m_aboveCursor < m_aboveEnd && m_spanEnds[m_aboveCursor].x < x) {
        m_aboveCursor++;
    }
    if (m_aboveCursor == m_aboveEnd) {
        return false;
    }
    const RecordedSpanEnd& above = m_spanEnds[m_aboveCursor];
    size_t first = size_t(m_segmentStart[m_segmentCount - 2]);
    int32_t aboveStart = m_aboveCursor == first ? m_clip.xmin : m_spanEnds[m_aboveCursor - 1].x;
    // An opaque top alone is its whole stack; other stacks need their key.
    if (above.x != x || aboveStart != m_spanStart || above.top != m_colourTop ||
        (above.stack >= 0 && m_spanStacks[size_t(above.stack)].key != m_stackKey)) {
        return false;
    }
    try {
        int32_t stack = above.stack;  // read before the records may move
        m_spanEnds.emplace_back(x, m_subRowWeight, int32_t(m_aboveCursor), stack, m_colourTop);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool Rasterizer::meetsOpaqueSolidsOnly(int32_t y, int32_t pixelRowEnd) const {
    auto opaqueSolid = [](const RColor* fill) {
        return !fill || (fill->isOpaque() && fill->fillType() == FillType::Solid);
    };
    for (const RActiveEdge* a = m_activeEdges; a; a = a->next) {
        if (!opaqueSolid(a->colour1) || (a->rule == kRuleTwoSided && !opaqueSolid(a->colour2))) {
            return false;
        }
    }
    // The edges that start within the pixel row, below its first sub-row.
    for (int32_t r = y + 1; r < pixelRowEnd; r++) {
        int32_t index = r - m_clip.ymin;
        if (index < 0 || size_t(index) >= m_buckets.size()) {
            continue;
        }
        for (const REdge* edge = m_buckets[size_t(index)]; edge; edge = edge->bucketNext) {
            if (!opaqueSolid(edge->colour1) || (edge->rule == kRuleTwoSided && !opaqueSolid(edge->colour2))) {
                return false;
            }
        }
    }
    return true;
}

// Called straight from the walk of a row whose spans go into the cells:
// it runs for every span of such a row.
void Rasterizer::addSpanToCells(int32_t x) {
    // As the span would be recorded and then resolved: clipped to the clip,
    // its top alone (or no fill) naming its stack. Spans of sub-rows alike
    // add up in the cells as their merged record would.
    int32_t from = std::clamp(m_spanStart, m_clip.xmin, m_clip.xmax);
    int32_t to = std::clamp(x, m_clip.xmin, m_clip.xmax);
    if (from >= to) {
        return;
    }
    auto opaqueTopColour = [](const void* top) {
        return withOpaqueAlpha(static_cast<const RColor*>(top)->colour);
    };
    m_cells->addTopSpan(from - m_clip.xmin, to - m_clip.xmin, m_colourTop, opaqueTopColour, m_subRowWeight,
                        m_aaShift);
}

void Rasterizer::keepSegmentForReplay(uint64_t changesBefore) {
    // Kept when the pixel row's last sub-rows were recorded, their edges
    // are all vertical and none of them ended there.
    m_replayReady = false;
    if (!m_recordingSpans || m_spansToCells || m_segmentCount == 0 || m_movingEdges > 0 ||
        m_activeEdgeChanges != changesBefore) {
        return;
    }
    try {
        m_replaySpans.assign(m_spanEnds.begin() + m_segmentStart[m_segmentCount - 1], m_spanEnds.end());
        m_replayStacks.clear();
        for (RecordedSpanEnd& span : m_replaySpans) {
            span.sameAs = -1;
            if (span.stack >= 0) {
                m_replayStacks.push_back(m_spanStacks[size_t(span.stack)]);
                span.stack = int32_t(m_replayStacks.size() - 1);
            }
        }
    } catch (const std::bad_alloc&) {
        return;
    }
    m_replayChanges = m_activeEdgeChanges;
    m_keptWholeRow = m_segmentCount == 1 && m_segmentWeight[0] == m_aa;
    m_replayReady = true;
}

bool Rasterizer::replaySegment(int32_t y) {
    // The sub-rows from y cross the edges the kept ones crossed, and
    // nothing else: their spans are recorded again without walking the
    // edges, each stack under the name the pass keeps for it.
    if (!m_replayReady || !m_recordingSpans || m_movingEdges > 0 || m_activeEdgeChanges != m_replayChanges ||
        !m_stackCache) {
        return false;
    }
    size_t spanMark = m_spanEnds.size(), stackMark = m_spanStacks.size();
    try {
        for (const RecordedSpanEnd& kept : m_replaySpans) {
            int32_t stack = -1;
            if (kept.stack >= 0) {
                const RecordedStack& recorded = m_replayStacks[size_t(kept.stack)];
                StackColourEntry* entry = m_stackCache->find(recorded.key, kept.top);
                if (!entry || !entry->keptForPass || entry->written != recorded.stack) {
                    m_spanEnds.erase(m_spanEnds.begin() + ptrdiff_t(spanMark), m_spanEnds.end());
                    m_spanStacks.erase(m_spanStacks.begin() + ptrdiff_t(stackMark), m_spanStacks.end());
                    return false;
                }
                entry->writtenRow = m_rowSerial;
                m_spanStacks.push_back(recorded);
                stack = int32_t(m_spanStacks.size() - 1);
            }
            m_spanEnds.emplace_back(kept.x, m_subRowWeight, -1, stack, kept.top);
        }
    } catch (const std::bad_alloc&) {
        m_spanEnds.erase(m_spanEnds.begin() + ptrdiff_t(spanMark), m_spanEnds.end());
        m_spanStacks.erase(m_spanStacks.begin() + ptrdiff_t(stackMark), m_spanStacks.end());
        return false;
    }
    m_segmentStart[m_segmentCount] = int32_t(spanMark);
    m_segmentWeight[m_segmentCount] = m_subRowWeight;
    m_segmentReplayed[m_segmentCount] = true;
    m_segmentCount++;
    if (!m_runs) {
        newRunList();
    }
    m_runCursor = m_runs;
    m_replayed = true;
    // Edges that end with these sub-rows leave, as the walk would remove them.
    for (RActiveEdge* a = m_activeEdges; a;) {
        RActiveEdge* next = a->next;
        if (int64_t(y) + m_subRowWeight >= a->yEnd) {
            removeActiveEdge(a);
        }
        a = next;
    }
    return true;
}

void Rasterizer::replayRecordedSpans() {
    // The recorded spans go to the runs as they would have gone, sub-row
    // by sub-row, left to right.
    SubRowStack& s = m_subRowStack;
    s.built = true;
    s.nonSolid = s.needsBlend = s.overflowed = false;
    s.summable = s.fillsWalked = true;
    s.cached = nullptr;
    for (int k = 0; k < m_segmentCount; k++) {
        size_t end = k + 1 < m_segmentCount ? size_t(m_segmentStart[k + 1]) : m_spanEnds.size();
        m_subRowWeight = m_segmentWeight[k];
        m_runCursor = m_runs;
        int32_t start = m_clip.xmin;
        for (size_t i = size_t(m_segmentStart[k]); i < end; i++) {
            const RecordedSpanEnd& span = m_spanEnds[i];
            s.fills[0] = span.top;
            if (span.stack >= 0) {
                const RecordedStack& stack = m_spanStacks[size_t(span.stack)];
                s.depth = stack.depth;
                s.written = stack.stack;
                s.fillsWalked = false;
                s.needsBlend = stack.needsBlend;
                s.colour = stack.colour;
            } else {
                s.depth = span.top ? 1 : 0;
                s.written = nullptr;
                s.fillsWalked = true;
                s.needsBlend = false;
                s.colour = span.top ? withOpaqueAlpha(span.top->colour) : SpanPixel{};
            }
            addSpanToRuns(start, span.x);
            start = span.x;
        }
    }
}

void Rasterizer::resolveRecordedRow(int32_t pixelRow) {
    // Every sub-row's spans go into the cells, clipped as the runs would
    // clip them; then crossed pixels are averaged over their samples and the
    // stretches between them painted as runs over whole pixels would be.
    setRowDestination(pixelRow);
    PixelCells& cells = *m_cells;
    int32_t origin = m_clip.xmin;
    int32_t firstPixel = m_clip.xmin >> m_aaShift;
    bool reuse = compareWithKeptRow(pixelRow);
    bool keepable = rowBytesComeFromSpans();  // the row below may copy from this one
    for (int k = 0; k < m_segmentCount; k++) {
        int32_t x = m_clip.xmin;
        for (size_t i = size_t(m_segmentStart[k]); i < segmentEnd(k); i++) {
            RecordedSpanEnd& span = m_spanEnds[i];
            int32_t next = std::min(span.x, m_clip.xmax);
            span.from = x;
            span.to = std::max(x, next);
            x = span.to;
        }
    }
    // Lower sub-rows first: a span recorded as one above hands its sub-rows
    // up to it.
    for (int k = m_segmentCount - 1; k >= 0; k--) {
        for (size_t i = size_t(m_segmentStart[k]); i < segmentEnd(k); i++) {
            const RecordedSpanEnd& span = m_spanEnds[i];
            if (span.from == span.to ||
                (reuse && m_copyMask.allSet(((span.from - origin) >> m_aaShift),
                                            ((span.to - origin - 1) >> m_aaShift) + 1))) {
                continue;  // its pixels are copied from the row above
            }
            if (span.sameAs >= 0) {
                RecordedSpanEnd& above = m_spanEnds[size_t(span.sameAs)];
                if (above.from == span.from && above.to == span.to) {
                    above.weight += span.weight;
                    continue;
                }
            }
            CellSpan cellSpan{span.top, {}, span.weight, span.top ? 1 : 0, false};
            if (span.stack >= 0) {
                const RecordedStack& recorded = m_spanStacks[size_t(span.stack)];
                cellSpan = {recorded.stack, recorded.colour, span.weight, recorded.depth, recorded.needsBlend};
            } else if (span.top) {
                cellSpan.colour = withOpaqueAlpha(span.top->colour);
            }
            cells.addSpan(span.from - origin, span.to - origin, cellSpan, m_aaShift);
        }
    }
    alignas(16) SpanPixel span[kMaxSpan];
    int32_t written = 0;  // pixels painted, to tell whether the row is whole
    auto paintPixels = [&](int32_t from, int32_t to, const PixelCoverage& coverage) {
        int32_t x0 = from + firstPixel, x1 = to + firstPixel;
        written += x1 - x0;
        if (keepable) {
            m_writtenMask.setRange(from, to);
        }
        SpanPixel sum{{uint16_t(coverage.total[0]), uint16_t(coverage.total[1]), uint16_t(coverage.total[2]),
                       uint16_t(coverage.total[3])}};
        const void* common = coverage.count == m_aa ? coverage.commonStack() : nullptr;
        if (common && coverage.blending == 0) {
            RColor* top = static_cast<RColor*>(const_cast<void*>(common));
            top->paintRun(top, x0, x1, true);
            return;
        }
        bool opaqueBottom = false;
        if (common && coverage.blending == coverage.count) {
            RColor* const* stack = static_cast<RColor* const*>(common);
            int depth = coverage.depths / coverage.count;
            if (!stack[depth - 1]->isOpaque()) {
                compositeStack(x0, x1, stack, depth);
                return;
            }
            opaqueBottom = true;  // the stack's colour is the composite
        }
        std::fill(span, span + std::min(x1 - x0, kMaxSpan), averageOfSubRows(sum));
        for (int32_t x = x0; x < x1; x += kMaxSpan) {
            int32_t stop = std::min(x1, x + kMaxSpan);
            if (!opaqueBottom && (coverage.count < m_aa || coverage.blending > 0)) {
                writeSpan(x, stop, span);
            } else {
                m_writeRun(m_row, x, stop, span, opaqueBottom ? false : m_preserveDestination);
            }
        }
    };
    auto paintStretch = [&](int32_t from, int32_t to, const PixelCoverage& coverage) {
        if (coverage.count == 0) {
            return;
        }
        if (!reuse) {
            paintPixels(from, to, coverage);
            return;
        }
        // Only the pixels not copied from the row above.
        while (from < to) {
            from = m_copyMask.runEnd(from, to, true);
            int32_t end = m_copyMask.runEnd(from, to, false);
            if (from < end) {
                paintPixels(from, end, coverage);
            }
            from = end;
        }
    };
    auto paintCrossed = [&](int32_t pixel, const PixelCell& cell, const PixelCoverage& coverage) {
        if (cell.samples + coverage.count * m_aa == 0 || (reuse && m_copyMask.test(pixel))) {
            return;
        }
        written++;
        if (keepable) {
            m_writtenMask.setRange(pixel, pixel + 1);
        }
        Accumulator acc;
        acc.x = pixel + firstPixel;
        for (int k = 0; k < 4; k++) {
            acc.sum[k] = cell.sum[k] + coverage.total[k] * uint32_t(m_aa);
        }
        flushPixel(acc);
    };
    cells.resolve(paintStretch, paintCrossed);
    if (reuse) {
        written += copyPixelsFromAbove(pixelRow);
    }
    m_rowComplete = written == m_bounds.xmax - m_bounds.xmin;
    keepRow(pixelRow);
}

void Rasterizer::buildSubRowStack() {
    // Every run of the span receives the same stack: it is walked once.
    SubRowStack& s = m_subRowStack;
    s.built = true;
    s.written = nullptr;
    s.cached = nullptr;
    RColor* top = m_colourTop;
    if (top && top->isOpaque()) {
        // The common case: an opaque fill on top hides the rest.
        s.depth = 1;
        s.fills[0] = top;
        s.fillsWalked = true;
        s.needsBlend = s.overflowed = false;
        s.nonSolid = top->fillType() != FillType::Solid;
        s.summable = m_solidSums && !s.nonSolid;
        if (s.summable) {
            s.colour = withOpaqueAlpha(top->colour);
        }
        return;
    }
    if (!m_stackCache && m_solidSums && top) {
        // Made when the first stack that is not a bare opaque top comes;
        // without memory for it, stacks are composited span by span.
        m_stackCache.reset(new (std::nothrow) StackColourCache());
    }
    StackColourEntry* entry = m_stackCache && top ? m_stackCache->find(m_stackKey, top) : nullptr;
    if (entry) {
        // Met before in this pass: its colour is known, and so are its
        // fills as written while the row lasts.
        s.depth = entry->depth;
        s.fills[0] = top;
        s.fillsWalked = false;
        s.nonSolid = false;
        s.summable = true;
        s.needsBlend = entry->needsBlend;
        s.overflowed = entry->overflowed;
        s.colour = entry->colour;
        s.cached = entry;
        if (entry->keptForPass || entry->writtenRow == m_rowSerial) {
            // Named by its written copy in this row: no other stack may
            // take the entry (and so the name) while the row lasts.
            s.written = entry->written;
            entry->writtenRow = m_rowSerial;
        }
        return;
    }
    bool tied = walkSubRowStack();
    // A stack of plain solids has one colour wherever it lies: composited
    // once for every span it covers in this pass.
    s.summable = m_solidSums && s.depth > 0 && !s.nonSolid &&
                 !(m_layeredShapes && std::any_of(s.fills, s.fills + s.depth,
                                                  [](const RColor* fill) { return fill->layerStack(); }));
    if (!s.summable) {
        return;
    }
    SpanPixel c = composeSolids(s.fills, s.depth);
    s.colour = c;
    entry = m_stackCache && !tied && m_stackKey != 0 ? m_stackCache->claim(m_stackKey, m_rowSerial) : nullptr;
    if (entry) {
        *entry = {0, top, nullptr, c, uint8_t(s.depth), s.needsBlend, s.overflowed};
        s.cached = entry;
    }
}

bool Rasterizer::walkSubRowStack() {
    // The fills from the top down to the first opaque one; past the last
    // slot, each further fill overwrites it. Fills of equal order keys lie
    // in the order they came in, so a stack that holds them is not named by
    // its set of fills alone: answers whether it does.
    SubRowStack& s = m_subRowStack;
    int lastSlot = m_maxStack - 1;
    int walked = 0;
    bool nonSolid = false, needsBlend = false, tied = false;
    RColor* fill = m_colourTop;
    uint32_t aboveKey = 0;
    for (; fill; fill = fill->listNext) {
        uint32_t key = fill->orderKey;
        tied |= walked > 0 && key == aboveKey;
        aboveKey = key;
        s.fills[std::min(walked, lastSlot)] = fill;
        walked++;
        nonSolid |= fill->fillType() != FillType::Solid;
        if (fill->isOpaque()) {
            break;
        }
        needsBlend = true;
    }
    // The opaque bottom ties with the fill below it too.
    if (fill && fill->listNext) {
        tied |= fill->listNext->orderKey == aboveKey;
    }
    s.fillsWalked = true;
    s.depth = std::min(walked, m_maxStack);
    s.nonSolid = nonSolid;
    s.needsBlend = needsBlend;
    s.overflowed = walked > m_maxStack;
    return tied;
}

RColor* const* Rasterizer::writtenStack() {
    // Written once for every run the span covers, and once a pass for a
    // stack the cache knows (once a row when the pass has written too many
    // of those); runs only point at it.
    SubRowStack& s = m_subRowStack;
    if (!s.written) {
        if (!s.fillsWalked) {
            walkSubRowStack();
        }
        size_t bytes = sizeof(RColor*) * size_t(s.depth);
        bool forPass = s.cached && m_passStackBytes + bytes <= kPassStackBudget;
        void* memory = forPass ? m_allocators->passStacks.alloc(bytes) : m_allocators->stacks.alloc(bytes);
        if (memory) {
            std::memcpy(memory, s.fills, bytes);
            s.written = static_cast<RColor* const*>(memory);
            m_passStackBytes += forPass ? bytes : 0;
            if (s.cached) {
                s.cached->written = s.written;
                s.cached->writtenRow = m_rowSerial;
                s.cached->keptForPass = forPass;
            }
        }
    }
    return s.written;
}

void Rasterizer::addStack(RRun* run) {
    if (!m_subRowStack.built) {
        buildSubRowStack();
    }
    const SubRowStack& s = m_subRowStack;
    if (s.depth == 0) {
        return;
    }
    uint32_t weight = uint32_t(m_subRowWeight);
    int32_t entry = run->entries;
    if (!s.fillsWalked && !s.written && !writtenStack()) {
        return;  // the run goes without this sub-row
    }
    if (entry > 0 && isSameStack(run, entry - 1, s)) {
        // The sub-row above left the same stack: its entry stands for one
        // more.
        run->weight[entry - 1] = uint8_t(run->weight[entry - 1] + weight);
    } else {
        RColor* const* written = writtenStack();
        if (!written) {
            return;  // the run goes without this sub-row
        }
        run->stacks[entry] = written;
        run->depth[entry] = uint8_t(s.depth);
        if (entry > 0 && !run->stacksDiffer && !isSameStack(run, 0, s)) {
            run->stacksDiffer = 1;
        }
        run->weight[entry] = uint8_t(weight);
        run->entries++;
    }
    // A stack that overflowed its last slot never compares equal on a later
    // sub-row.
    if (s.overflowed && run->count + int32_t(weight) > 1) {
        run->stacksDiffer = 1;
    }
    run->nonSolid |= s.nonSolid;
    run->needsBlend |= s.needsBlend;
    run->count += int32_t(weight);
    if (s.summable) {
        addLanes(run->colourSum, s.colour, weight);
    } else {
        run->unsummed = 1;
    }
}

int32_t Rasterizer::alikeSubRows(int32_t y, int32_t pixelRowEnd) const {
    if (m_movingEdges > 0 || !shortcuts) {
        return 1;
    }
    // With vertical edges only, the sub-rows up to the next one where an
    // edge ends or starts cross the same fills at the same places.
    int32_t end = pixelRowEnd;
    for (const RActiveEdge* a = m_activeEdges; a; a = a->next) {
        end = std::min(end, a->yEnd);
    }
    for (int32_t r = y + 1; r < end; r++) {
        int32_t index = r - m_clip.ymin;
        if (index >= 0 && size_t(index) < m_buckets.size() && m_buckets[size_t(index)]) {
            end = r;
        }
    }
    return std::max(end - y, 1);
}

SpanPixel Rasterizer::evaluate(RColor* fill, uint32_t key, bool forceOpaque) {
    if (fill->fillType() == FillType::Solid) {
        // A solid's lanes are read, never written, while bands are painted:
        // the paint threads' views copy them.
        SpanPixel c = fill->colour;
        return forceOpaque ? withOpaqueAlpha(c) : c;
    }
    if (fill->cacheKey != key) {
        fill->evaluatePixel(fill, int32_t(key & 0xFFFF));
        if (forceOpaque && fill->fillType() != FillType::Eraser) {
            fill->colour = withOpaqueAlpha(fill->colour);
        }
        fill->cacheKey = key;
    }
    return fill->colour;
}

SpanPixel Rasterizer::stackColour(RRun* run, int entry, uint32_t key) {
    // Solids are read in place; other fills are evaluated at the pixel.
    auto colourOf = [&](RColor* fill, bool forceOpaque) {
        if (fill->fillType() == FillType::Solid) {
            return forceOpaque ? withOpaqueAlpha(fill->colour) : fill->colour;
        }
        return evaluate(fill, key, forceOpaque);
    };
    RColor* const* stack = run->stack(entry);
    if (!run->needsBlend) {
        return colourOf(stack[0], true);
    }
    int depth = run->depth[entry];
    if (m_layeredShapes &&
        std::any_of(stack, stack + depth, [](const RColor* fill) { return fill->layerStack(); })) {
        // Blend groups composite one pixel the way they composite spans.
        int32_t x = int32_t(key & 0xFFFF);
        SpanPixel c;
        composeStack(x, x + 1, stack, depth, &c);
        return c;
    }
    SpanPixel c = colourOf(stack[depth - 1], false);
    for (int j = depth - 2; j >= 0; j--) {
        c = over(colourOf(stack[j], false), c);
    }
    return c;
}

SpanPixel Rasterizer::runColourAt(RRun* run, int32_t pixelX) {
    if (m_solidSums && !run->unsummed) {
        return run->colourSum;
    }
    uint32_t key = (uint32_t(pixelX) & 0xFFFF) | uint32_t(m_row.y) << 16;
    bool linear = linearLight && m_aa >= 8;
    SpanPixel sum{{0, 0, 0, 0}};
    if (!run->stacksDiffer) {
        // Every sub-row's stack is the first one's.
        SpanPixel c = stackColour(run, 0, key);
        addLanes(sum, linear ? SpanPixel::toLinear(c) : c, uint32_t(run->count));
        return sum;
    }
    for (int32_t i = run->entries - 1; i >= 0; i--) {
        SpanPixel c = stackColour(run, i, key);
        addLanes(sum, linear ? SpanPixel::toLinear(c) : c, run->weight[i]);
    }
    return sum;
}

SpanPixel Rasterizer::averageOfSubRows(SpanPixel sum) const {
    if (linearLight && m_aa >= 8) {
        return SpanPixel::fromLinear(sum, m_aaShift);
    }
    for (uint16_t& lane : sum.lane) {
        lane = uint16_t(lane >> m_aaShift);
    }
    return sum;
}

void Rasterizer::accumulate(Accumulator& acc, int32_t pixelX, SpanPixel colour, int32_t weight) {
    if (pixelX != acc.x) {
        flushPixel(acc);
        acc.x = pixelX;
    }
#if defined(__SSE2__)
    // The lanes' 32-bit products from their low and high halves.
    __m128i lanes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(colour.lane));
    __m128i times = _mm_set1_epi16(int16_t(weight));
    __m128i products = _mm_unpacklo_epi16(_mm_mullo_epi16(lanes, times), _mm_mulhi_epu16(lanes, times));
    __m128i sum = _mm_loadu_si128(reinterpret_cast<const __m128i*>(acc.sum));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(acc.sum), _mm_add_epi32(sum, products));
#else
    for (int k = 0; k < 4; k++) {
        acc.sum[k] += colour.lane[k] * uint32_t(weight);
    }
#endif
}

void Rasterizer::flushPixel(Accumulator& acc) {
    if (acc.x == Accumulator::kNone) {
        return;
    }
    int shift = 2 * m_aaShift;
    if (acc.sum[kLaneAlpha] != 0) {
        SpanPixel sum{
            {uint16_t(acc.sum[0]), uint16_t(acc.sum[1]), uint16_t(acc.sum[2]), uint16_t(acc.sum[3])}};
        SpanPixel colour;
        if (linearLight && m_aa >= 8) {
            colour = SpanPixel::fromLinear(sum, shift);
        } else {
            for (int k = 0; k < 4; k++) {
                colour.lane[k] = uint16_t(acc.sum[k] >> shift);
            }
        }
        writePixel(acc.x, colour);
    } else if (!m_preserveDestination && acc.x >= m_bounds.xmin && acc.x < m_bounds.xmax) {
        writePixel(acc.x, SpanPixel{{0, 0, 0, 0}});
    }
    std::fill(std::begin(acc.sum), std::end(acc.sum), 0u);
    acc.x = Accumulator::kNone;
}

void Rasterizer::writePixel(int32_t x, SpanPixel colour) {
    if (colour.lane[kLaneAlpha] != 255 && m_preserveDestination) {
        SpanPixel destination;
        m_readRun(m_row, x, x + 1, &destination);
        compositeSpanOver(&colour, &destination, 1);
        m_writeRun(m_row, x, x + 1, &destination, false);
        return;
    }
    uint8_t* at = m_row.rowBits;
    int32_t column = x + m_row.xOffset;
    if (m_row.format == 0) {
        uint16_t pixel =
            uint16_t((uint8_t(colour.lane[kLaneRed]) >> 3) << 10 |
                     (uint8_t(colour.lane[kLaneGreen]) >> 3) << 5 | uint8_t(colour.lane[kLaneBlue]) >> 3);
        reinterpret_cast<uint16_t*>(at)[column] = pixel;
    } else {
        reinterpret_cast<uint32_t*>(at)[column] = colour.toArgb();
    }
}

void Rasterizer::resolveRow(int32_t pixelRow) {
    if (m_recordingSpans) {
        resolveRecordedRow(pixelRow);
        return;
    }
    m_keptRow.forget();
    m_rowComplete = false;
    setRowDestination(pixelRow);
    int32_t m = m_aa - 1;
    Accumulator acc;
    alignas(16) SpanPixel span[kMaxSpan];
    for (RRun* run = m_runs; run; run = run->next) {
        if (run->count == 0) {
            continue;
        }
        // Solids colour every pixel of the run alike: worked out once.
        bool solidColourKnown = false;
        SpanPixel solidColour{};
        auto colourAt = [&](int32_t x) {
            if (run->nonSolid) {
                return runColourAt(run, x);
            }
            if (!solidColourKnown) {
                solidColour = runColourAt(run, x);
                solidColourKnown = true;
            }
            return solidColour;
        };
        int32_t c = run->x0 >> m_aaShift, a = run->x0 & m;
        int32_t o = run->x1 >> m_aaShift, e = run->x1 & m;
        if (c == o) {
            accumulate(acc, o, colourAt(o), e - a);
            continue;
        }
        if (a > 0) {
            accumulate(acc, c, colourAt(c), m_aa - a);
            c++;
        }
        if (c < o) {
            flushPixel(acc);
            if (run->stacksDiffer || run->count < m_aa) {
                bool blend = run->count < m_aa || run->needsBlend;
                SpanPixel uniform{};
                if (!run->nonSolid) {
                    uniform = averageOfSubRows(colourAt(c));
                }
                for (int32_t x = c; x < o; x += kMaxSpan) {
                    int32_t end = std::min(o, x + kMaxSpan);
                    for (int32_t p = x; p < end; p++) {
                        span[p - x] = run->nonSolid ? averageOfSubRows(runColourAt(run, p)) : uniform;
                    }
                    if (blend) {
                        writeSpan(x, end, span);
                    } else {
                        m_writeRun(m_row, x, end, span, m_preserveDestination);
                    }
                }
            } else if (run->needsBlend) {
                RColor* const* stack = run->stack(0);
                if (!run->unsummed && stack[run->depth[0] - 1]->isOpaque()) {
                    // Solids over an opaque bottom: the stack's colour, every
                    // pixel alike, as compositing it would make it.
                    SpanPixel colour = averageOfSubRows(run->colourSum);
                    std::fill(span, span + std::min(o - c, kMaxSpan), colour);
                    for (int32_t x = c; x < o; x += kMaxSpan) {
                        int32_t end = std::min(o, x + kMaxSpan);
                        m_writeRun(m_row, x, end, span, false);
                    }
                } else {
                    compositeStack(c, o, stack, run->depth[0]);
                }
            } else {
                RColor* top = run->stack(0)[0];
                top->paintRun(top, c, o, true);
            }
        }
        if (e > 0) {
            accumulate(acc, o, colourAt(o), e);
        }
    }
    flushPixel(acc);
}
