// The rasterizer's reuse of the row above: a recorded pixel row compares
// the spans of its sub-rows with those of the last sub-rows of the row
// above, and copies the bytes of the pixels that every one of them covers
// alike, where the row above painted those pixels from its spans alone (no
// destination read back, no dither) with all its sub-rows alike.
#include <cstring>

#include "render/software/Canvas.h"
#include "render/software/Rasterizer.h"

void Rasterizer::spanKeysOf(int k, std::vector<SpanKey>& keys) const {
    keys.clear();
    for (size_t i = size_t(m_segmentStart[k]); i < segmentEnd(k); i++) {
        const RecordedSpanEnd& span = m_spanEnds[i];
        keys.push_back({span.x, span.top, span.stack >= 0 ? m_spanStacks[size_t(span.stack)].key : 0});
    }
}

bool Rasterizer::compareWithKeptRow(int32_t pixelRow) {
    int32_t pixels = (m_clip.xmax - m_clip.xmin) >> m_aaShift;
    m_writtenMask.resize(pixels);
    if (!rowBytesComeFromSpans() || m_segmentCount == 0) {
        return false;
    }
    // Where every sub-row is alike: each later segment's spans recorded as
    // those of the segment above it.
    m_alikeMask.resize(pixels);
    m_alikeMask.fill(true);
    for (int k = 1; k < m_segmentCount; k++) {
        PixelMask::Keeper keeper(m_alikeMask, m_bounds.xmin, m_aaShift);
        int32_t x = m_clip.xmin;
        for (size_t i = size_t(m_segmentStart[k]); i < segmentEnd(k); i++) {
            const RecordedSpanEnd& span = m_spanEnds[i];
            if (span.sameAs >= 0) {
                keeper.keep(x, span.x);
            }
            x = span.x;
        }
        // Past the last span nothing is painted on any sub-row... unless the
        // segment above goes further: the stretch is then not alike.
        int32_t lastAbove = segmentEnd(k - 1) > size_t(m_segmentStart[k - 1])
                                ? m_spanEnds[segmentEnd(k - 1) - 1].x
                                : m_clip.xmin;
        keeper.keep(std::max(x, lastAbove), INT32_MAX / 2);
        keeper.finish();
    }
    if (!m_keptRow.isAbove(pixelRow)) {
        return false;
    }
    m_copyMask.assign(m_keptRow.reusable);
    m_copyMask.intersect(m_alikeMask);
    if (!m_segmentReplayed[0]) {
        // A replayed first segment is the kept spans again.
        spanKeysOf(0, m_spanKeys);
        m_copyMask.keepCoveredAlike(m_spanKeys.data(), m_spanKeys.size(), m_keptRow.spans.data(),
                                    m_keptRow.spans.size(), m_clip.xmin, m_bounds.xmin, m_aaShift);
    }
    return true;
}

bool Rasterizer::rowBytesComeFromSpans() const {
    return !m_spansToCells && !m_preserveDestination && m_row.format != kCanvasFormat555;
}

int32_t Rasterizer::copyPixelsFromAbove(int32_t pixelRow) {
    setRowDestination(pixelRow - 1);
    const uint8_t* above = m_row.rowBits;
    setRowDestination(pixelRow);
    int32_t copied = 0;
    int32_t pixels = m_copyMask.pixels();
    for (int32_t from = m_copyMask.runEnd(0, pixels, false); from < pixels;) {
        int32_t to = m_copyMask.runEnd(from, pixels, true);
        size_t offset = size_t(from + m_bounds.xmin + m_row.xOffset) * 4;
        std::memcpy(m_row.rowBits + offset, above + offset, size_t(to - from) * 4);
        m_writtenMask.setRange(from, to);
        copied += to - from;
        from = m_copyMask.runEnd(to, pixels, false);
    }
    return copied;
}

void Rasterizer::keepRow(int32_t pixelRow) {
    if (!rowBytesComeFromSpans() || m_segmentCount == 0) {
        m_keptRow.forget();
        return;
    }
    // Reusable: painted, with every sub-row alike.
    m_keptRow.reusable.assign(m_writtenMask);
    m_keptRow.reusable.intersect(m_alikeMask);
    spanKeysOf(m_segmentCount - 1, m_keptRow.spans);
    m_keptRow.pixelRow = pixelRow;
}
