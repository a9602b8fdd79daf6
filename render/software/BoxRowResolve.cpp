// BoxRows' pixel rows: the sub-rows of a row gathered into groups between
// events, and the pixels that differ from the row above resolved from them.
#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "render/software/BoxRows.h"
#include "render/software/CoverageLanes.h"

using namespace coverage;

namespace {

// weight · (c − before), lanes modulo 2^16.
SpanPixel weightedChange(SpanPixel c, SpanPixel before, uint32_t weight) {
#if defined(__SSE2__)
    __m128i lanes = _mm_sub_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c.lane)),
                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(before.lane)));
    SpanPixel out;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out.lane),
                     _mm_mullo_epi16(lanes, _mm_set1_epi16(int16_t(weight))));
    return out;
#else
    SpanPixel out{{0, 0, 0, 0}};
    addLanes(out, c, weight);
    addLanes(out, before, 0u - weight);
    return out;
#endif
}

// Lanes added once, modulo 2^16.
void addOnce(SpanPixel& sum, SpanPixel c) {
#if defined(__SSE2__)
    __m128i lanes = _mm_add_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(sum.lane)),
                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(c.lane)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(sum.lane), lanes);
#else
    for (int k = 0; k < 4; k++) {
        sum.lane[k] = uint16_t(sum.lane[k] + c.lane[k]);
    }
#endif
}

}  // namespace

void BoxRows::fillPixels(uint32_t* at, uint32_t* end, uint32_t pixel) {
    // Four at a time where the processor stores them so: whole-pixel runs
    // are mostly short.
#if defined(__SSE2__)
    __m128i four = _mm_set1_epi32(int32_t(pixel));
    for (; end - at >= 4; at += 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), four);
    }
#endif
    for (; at < end; at++) {
        *at = pixel;
    }
}

void BoxRows::paintRow(int32_t y, uint32_t* row, const uint32_t* above) {
    // Ranges changed by events inside the row above differ between it and
    // this row too.
    m_rowChanges.swap(m_nextRowChanges);
    m_nextRowChanges.clear();
    m_groupCount = 0;
    int32_t groupStart = y, end = y + m_aa;
    while (m_nextEvent < m_events.size() && m_events[m_nextEvent].row < end) {
        int32_t r = m_events[m_nextEvent].row;
        size_t last = m_nextEvent;
        while (last < m_events.size() && m_events[last].row == r) {
            last++;
        }
        if (r > groupStart) {
            // The group keeps the spans; the events make the next list from them.
            if (m_groups.size() == m_groupCount) {
                m_groups.emplace_back();
            }
            m_groups[m_groupCount].weight = r - groupStart;
            m_groups[m_groupCount].spans.swap(m_spans);
            m_groupCount++;
            groupStart = r;
            applyEvents(m_nextEvent, last, m_groups[m_groupCount - 1].spans);
        } else {
            applyEvents(m_nextEvent, last, m_spans);
        }
        m_rowChanges.insert(m_rowChanges.end(), m_eventChanges.begin(), m_eventChanges.end());
        if (r > y) {
            m_nextRowChanges.insert(m_nextRowChanges.end(), m_eventChanges.begin(), m_eventChanges.end());
            m_groups[m_groupCount - 1].changes.swap(m_eventChanges);
        }
        m_nextEvent = last;
    }
    if (m_groups.size() == m_groupCount) {
        m_groups.emplace_back();
    }
    m_groups[m_groupCount].weight = end - groupStart;
    m_groups[m_groupCount].spans.swap(m_spans);
    m_groupCount++;

    int32_t left = m_xMin >> m_shift, right = m_xMax >> m_shift;
    if (m_weighted.size() < m_groupCount) {
        m_weighted.resize(m_groupCount);
    }
    size_t width = size_t(right - left);
    if (m_groupCount > 1 && (m_cells.size() < width || m_touched.size() <= width / 64)) {
        m_cells.resize(width);
        m_touched.resize(width / 64 + 1);
    }
    if (!above) {
        resolve(left, right, row);
    } else {
        for (Range& r : m_rowChanges) {
            r = {r.from >> m_shift, (r.to + m_aa - 1) >> m_shift};
        }
        std::sort(m_rowChanges.begin(), m_rowChanges.end(),
                  [](const Range& a, const Range& b) { return a.from < b.from; });
        int32_t x = left;
        for (size_t k = 0; k < m_rowChanges.size();) {
            int32_t from = m_rowChanges[k].from, to = m_rowChanges[k].to;
            for (k++; k < m_rowChanges.size() && m_rowChanges[k].from <= to; k++) {
                to = std::max(to, m_rowChanges[k].to);
            }
            std::memcpy(row + x, above + x, size_t(from - x) * 4);
            resolve(from, to, row);
            x = to;
        }
        std::memcpy(row + x, above + x, size_t(right - x) * 4);
    }
    m_rowChanges.clear();
    m_groups[m_groupCount - 1].spans.swap(m_spans);
}

void BoxRows::resolve(int32_t from, int32_t to, uint32_t* row) {
    // A group alike the next in the range adds its sub-rows to the next's.
    int32_t start = from << m_shift, end = to << m_shift;
    Weighted* groups = m_weighted.data();
    size_t count = 0;
    uint32_t carried = 0;
    for (size_t g = 0; g < m_groupCount; g++) {
        const Group& group = m_groups[g];
        carried += uint32_t(group.weight);
        bool alike = g + 1 < m_groupCount &&
                     std::none_of(group.changes.begin(), group.changes.end(),
                                  [&](const Range& r) { return r.from < end && r.to > start; });
        if (!alike) {
            groups[count++] = {&group.spans, carried};
            carried = 0;
        }
    }
    if (count == 1) {
        resolveAlike(from, to, *groups[0].spans, row);
    } else {
        resolveGroups(from, to, groups, count, row);
    }
}

void BoxRows::resolveAlike(int32_t from, int32_t to, const std::vector<Span>& spans, uint32_t* row) {
    // Every sub-row alike: whole pixels of a span are its colour; a pixel
    // that spans share adds theirs up by sub-columns, aa sub-rows each. The
    // range starts and ends on whole pixels.
    const int shift = m_shift;
    const uint32_t aa = uint32_t(m_aa);
    int32_t a = from << shift, end = to << shift, last = (1 << shift) - 1;
    const Span* span = spans.data() + spanAt(spans, a);
    const Span* lastSpan = spans.data() + spans.size() - 1;
    SpanPixel pixelSum{{0, 0, 0, 0}};  // of the pixel a is inside of
    for (; a < end; span++) {
        int32_t b = std::min(span == lastSpan ? m_xMax : span[1].x, end);
        SpanPixel colour = span->colour;
        if (a & last) {
            int32_t pixelEnd = (a | last) + 1;
            if (b < pixelEnd) {
                addLanes(pixelSum, colour, uint32_t(b - a) * aa);
                a = b;
                continue;
            }
            addLanes(pixelSum, colour, uint32_t(pixelEnd - a) * aa);
            row[a >> shift] = averageOf(pixelSum, 2 * shift);
            a = pixelEnd;
        }
        fillPixels(row + (a >> shift), row + (b >> shift), colour.toArgb());
        pixelSum = SpanPixel{{0, 0, 0, 0}};
        addLanes(pixelSum, colour, uint32_t(b & last) * aa);
        a = b;
    }
}

void BoxRows::resolveGroups(int32_t from, int32_t to, const Weighted* groups, size_t count, uint32_t* row) {
    // Each group on its own: where its colour changes, the change (times
    // its sub-rows) goes to the pixel it falls in, once for each of the
    // pixel's sub-columns from there on, and to the column sum that the
    // pixels after start from. Only the pixels so touched are then summed;
    // between them the column sum stays, and whole pixels are its average.
    // Members read into locals: the cells' stores could alias them.
    const int shift = m_shift;
    const uint32_t aa = uint32_t(m_aa);
    int32_t left = m_xMin >> shift, start = from << shift, end = to << shift, last = (1 << shift) - 1;
    Cell* cells = m_cells.data();
    uint64_t* touched = m_touched.data();
    for (const Weighted* group = groups; group != groups + count; group++) {
        const std::vector<Span>& list = *group->spans;
        const Span* spans = list.data();
        const size_t size = list.size();
        const uint32_t weight = group->weight;
        SpanPixel before{{0, 0, 0, 0}};
        int32_t x = start;
        for (size_t k = spanAt(list, start);;) {
            SpanPixel colour = spans[k].colour;
            SpanPixel change = weightedChange(colour, before, weight);
            before = colour;
            size_t cell = size_t((x >> shift) - left);
            addLanes(cells[cell].partial, change, aa - uint32_t(x & last));
            addOnce(cells[cell].whole, change);
            touched[cell / 64] |= uint64_t(1) << (cell % 64);
            if (++k == size || spans[k].x >= end) {
                break;
            }
            x = spans[k].x;
        }
    }
    SpanPixel columnSum{{0, 0, 0, 0}};
    int32_t x = from;
    for (size_t word = size_t(from - left) / 64; word <= size_t(to - 1 - left) / 64; word++) {
        for (uint64_t bits = std::exchange(touched[word], 0); bits; bits &= bits - 1) {
            size_t cell = word * 64 + size_t(std::countr_zero(bits));
            int32_t pixel = int32_t(cell) + left;
            if (pixel > x) {
                fillPixels(row + x, row + pixel, averageOf(columnSum, shift));
            }
            SpanPixel sum = cells[cell].partial;
            addLanes(sum, columnSum, aa);
            row[pixel] = averageOf(sum, 2 * shift);
            addOnce(columnSum, cells[cell].whole);
            cells[cell] = Cell{};
            x = pixel + 1;
        }
    }
    if (x < to) {
        fillPixels(row + x, row + to, averageOf(columnSum, shift));
    }
}

size_t BoxRows::spanAt(const std::vector<Span>& spans, int32_t x) {
    // Halving without branches: the list's own x are too irregular to
    // predict.
    const Span* base = spans.data();
    for (size_t n = spans.size(); n > 1;) {
        size_t half = n / 2;
        base = base[half].x <= x ? base + half : base;
        n -= half;
    }
    return size_t(base - spans.data());
}

uint32_t BoxRows::averageOf(SpanPixel sum, int shift) {
#if defined(__SSE2__)
    // Every average fits its low byte.
    __m128i lanes = _mm_srl_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(sum.lane)),
                                  _mm_cvtsi32_si128(shift));
    return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(lanes, lanes)));
#else
    for (uint16_t& lane : sum.lane) {
        lane = uint16_t(lane >> shift);
    }
    return sum.toArgb();
#endif
}
