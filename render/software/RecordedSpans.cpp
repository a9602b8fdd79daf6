// Recorded spans: while every stack of a pixel row is of plain solids (or
// none), each sub-row's spans are recorded (their end, weight and stack)
// instead of being split into runs; sub-rows alike are merged, the last
// sub-rows of a row are replayed as the first of the next where every edge
// is vertical, and the row is resolved through the pixel cells at its end.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <new>

#include "render/software/Canvas.h"
#include "render/software/CoverageLanes.h"
#include "render/software/PixelCells.h"
#include "render/software/RActiveEdge.h"
#include "render/software/RRun.h"
#include "render/software/RasterAllocators.h"
#include "render/software/Rasterizer.h"
#include "render/software/StackColourCache.h"

using namespace coverage;

namespace {

// Each lane's sum shifted down, its low byte kept, as 0xAARRGGBB.
uint32_t averageArgb(const uint32_t* sum, int shift) {
#if defined(__SSE2__)
    __m128i lanes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sum));
    lanes = _mm_and_si128(_mm_srl_epi32(lanes, _mm_cvtsi32_si128(shift)), _mm_set1_epi32(0xFF));
    lanes = _mm_packs_epi32(lanes, lanes);
    return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(lanes, lanes)));
#else
    uint32_t argb = 0;
    for (int k = 0; k < 4; k++) {
        argb |= ((sum[k] >> shift) & 0xFF) << (8 * k);
    }
    return argb;
#endif
}

// A crossed pixel's samples summed: the cell's own sums, plus the factor
// times what the pass has summed after it (modulo 2^32). Written whole, as
// they are read.
void sumOfSamples(const PixelCell& cell, const PixelCoverage& coverage, int aaShift, uint32_t* sum) {
#if defined(__SSE2__)
    __m128i own = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cell.sum));
    __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coverage.total));
    after = _mm_sll_epi32(after, _mm_cvtsi32_si128(aaShift));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sum), _mm_add_epi32(own, after));
#else
    for (int k = 0; k < 4; k++) {
        sum[k] = cell.sum[k] + (coverage.total[k] << aaShift);
    }
#endif
}

}  // namespace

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

bool Rasterizer::meetsOpaqueSolidsOnly(int32_t y, int32_t pixelRowEnd) {
    auto opaqueSolid = [](const RColor* fill) {
        return !fill || (fill->isOpaque() && fill->fillType() == FillType::Solid);
    };
    // The active edges are those of the last look while no edge has
    // entered or left since (a list emptied at a band's end is refilled
    // only by edges that enter).
    if (m_activeEdgeChanges != m_activeLookedAt) {
        m_activeLookedAt = m_activeEdgeChanges;
        m_activeOpaqueSolids = true;
        for (const RActiveEdge* a = m_activeEdges; a && m_activeOpaqueSolids; a = a->next) {
            m_activeOpaqueSolids =
                opaqueSolid(a->colour1) && (a->rule != kRuleTwoSided || opaqueSolid(a->colour2));
        }
    }
    if (!m_activeOpaqueSolids) {
        return false;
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
    // Stretches along a row mostly alternate between a few stacks (the
    // ground, a shape): the last two found, with every sub-row covered, are
    // known by their sums.
    struct KnownStack {
        uint64_t stacks = 0, keys = 0;
        const void* common = nullptr;
    } known[2];
    auto commonStackOf = [&known](const PixelCoverage& coverage) {
        for (const KnownStack& k : known) {
            if (k.common && k.stacks == coverage.stacks && k.keys == coverage.keys) {
                return k.common;
            }
        }
        const void* common = coverage.commonStack();
        if (common) {
            known[1] = known[0];
            known[0] = {coverage.stacks, coverage.keys, common};
        }
        return common;
    };
    auto paintPixels = [&](int32_t from, int32_t to, const PixelCoverage& coverage) {
        int32_t x0 = from + firstPixel, x1 = to + firstPixel;
        written += x1 - x0;
        if (keepable) {
            m_writtenMask.setRange(from, to);
        }
        const void* common = coverage.count == m_aa ? commonStackOf(coverage) : nullptr;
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
        SpanPixel sum{{uint16_t(coverage.total[0]), uint16_t(coverage.total[1]), uint16_t(coverage.total[2]),
                       uint16_t(coverage.total[3])}};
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
    // A crossed pixel of a 32-bit row that is written, not blended, is the
    // plain average of its samples, stored as flushPixel would store it.
    bool storesAverages =
        !m_preserveDestination && m_row.format != kCanvasFormat555 && !(linearLight && m_aa >= 8);
    auto row32 = [this] { return reinterpret_cast<uint32_t*>(m_row.rowBits) + m_row.xOffset; };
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
        sumOfSamples(cell, coverage, m_aaShift, acc.sum);
        if (storesAverages) {
            if (acc.sum[kLaneAlpha] != 0) {
                row32()[acc.x] = averageArgb(acc.sum, 2 * m_aaShift);
            } else if (acc.x >= m_bounds.xmin && acc.x < m_bounds.xmax) {
                row32()[acc.x] = 0;
            }
            return;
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

int32_t Rasterizer::alikeSubRows(int32_t y, int32_t pixelRowEnd) const {
    if (m_movingEdges > 0 || !shortcuts) {
        return 1;
    }
    if (m_partialRow) {
        // Its plan met every edge that ends or starts within it.
        uint32_t later = m_rowChangeRows >> ((y & (m_aa - 1)) + 1);
        return later ? std::countr_zero(later) + 1 : pixelRowEnd - y;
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
