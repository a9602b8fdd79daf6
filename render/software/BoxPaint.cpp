// BoxRows' passes whose edges all lie on whole pixels and whose fills are
// all opaque: each pixel is its topmost fill's colour, so the fills are
// painted one after another from the lowest up, each over the pixels it
// covers, as a stack of rectangles is drawn, instead of sweeping the spans'
// states row by row.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "render/software/BoxRows.h"

bool BoxRows::gatherBoxes(int32_t y, int32_t endRow, const std::vector<uint32_t>& rank) {
    const int32_t aa = m_aa;
    auto whole = [aa](int32_t v) { return v % aa == 0; };
    // Rows above y are all applied before the first row is painted, and
    // rows from endRow on are never reached: only those between must be
    // whole.
    m_boxes = whole(y) && whole(endRow) && whole(m_xMin) && whole(m_xMax) &&
              std::all_of(m_fills.begin(), m_fills.end(), [](const Fill& f) { return f.opaque; }) &&
              std::all_of(m_events.begin(), m_events.end(), [&](const Event& e) {
                  return whole(e.x) && (whole(e.row) || e.row < y || e.row >= endRow);
              });
    if (!m_boxes) {
        return false;
    }
    // Each pixel is written once by the row sweep, and once by each fill
    // over it here: painting fill by fill pays where the pixels written
    // beyond the pass's own cost less than the sweep's events. (Either
    // way the bytes are the same.)
    constexpr int64_t kPixelsPerEvent = 256;
    int64_t painted = paintedArea();
    int64_t pass = int64_t(m_xMax - m_xMin) * (endRow - y);
    m_boxes = (painted - pass) >> (2 * m_shift) < int64_t(m_events.size()) * kPixelsPerEvent;
    if (!m_boxes) {
        return false;
    }
    // Dealt out by fill (its rank), then each fill's ordered by row and x.
    m_boxStarts.assign(m_fills.size() + 1, 0);
    for (const Event& e : m_events) {
        for (int k = 0; k < e.count; k++) {
            m_boxStarts[rank[e.changes[k].fill] + 1]++;
        }
    }
    // The changes in force while a fill is painted are at most its own:
    // room for them now, so that painting takes no memory.
    uint32_t most = *std::max_element(m_boxStarts.begin(), m_boxStarts.end());
    m_boxInForce.reserve(most);
    m_boxMerged.reserve(most);
    for (size_t f = 1; f < m_boxStarts.size(); f++) {
        m_boxStarts[f] += m_boxStarts[f - 1];
    }
    m_boxChanges.resize(m_boxStarts.back());
    std::vector<uint32_t>& next = m_bucketEnds;  // where each fill's next change goes
    next.assign(m_boxStarts.begin(), m_boxStarts.end() - 1);
    for (const Event& e : m_events) {
        for (int k = 0; k < e.count; k++) {
            m_boxChanges[next[rank[e.changes[k].fill]]++] = {e.row, e.x, e.changes[k].by};
        }
    }
    auto byRowThenX = [](const BoxChange& a, const BoxChange& b) {
        return a.row != b.row ? a.row < b.row : a.x < b.x;
    };
    BoxChange* changes = m_boxChanges.data();
    for (size_t f = 0; f + 1 < m_boxStarts.size(); f++) {
        // A rectangle's fill has four changes.
        BoxChange *from = changes + m_boxStarts[f], *to = changes + m_boxStarts[f + 1];
        if (to - from > 16) {
            std::sort(from, to, byRowThenX);
            continue;
        }
        for (BoxChange* k = from + 1; k < to; k++) {
            BoxChange c = *k;
            BoxChange* j = k;
            for (; j > from && byRowThenX(c, j[-1]); j--) {
                *j = j[-1];
            }
            *j = c;
        }
    }
    return true;
}

void BoxRows::paintBoxes(uint32_t* rowZero, int64_t rowStep) {
    // The lowest fill paints every pixel of the pass, 0 where it is not:
    // the rows it has no change in too.
    bool lowest = true;
    for (size_t f = m_fills.size(); f-- > 0;) {
        const BoxChange* c = m_boxChanges.data() + m_boxStarts[f];
        const BoxChange* end = m_boxChanges.data() + m_boxStarts[f + 1];
        // The pixel of a stack whose top is this fill, as colourOf makes it.
        const uint32_t pixel = m_fills[f].colour.toArgb() | 0xFF000000u;
        m_boxInForce.clear();
        if (lowest) {
            paintFillRows(uint32_t(f), INT32_MIN, c != end ? c->row : INT32_MAX, pixel, true, rowZero,
                          rowStep);
        }
        while (c != end) {
            // The changes of one row merged into those in force, by x; those
            // that cancel out go.
            const int32_t row = c->row;
            m_boxMerged.clear();
            auto held = m_boxInForce.begin();
            for (; c != end && c->row == row;) {
                for (; held != m_boxInForce.end() && held->x < c->x; held++) {
                    m_boxMerged.push_back(*held);
                }
                BoxChange sum{row, c->x, 0};
                if (held != m_boxInForce.end() && held->x == c->x) {
                    sum.by = held->by;
                    held++;
                }
                for (; c != end && c->row == row && c->x == sum.x; c++) {
                    sum.by = combine(uint32_t(f), sum.by, c->by);
                }
                if (sum.by != 0) {
                    m_boxMerged.push_back(sum);
                }
            }
            m_boxMerged.insert(m_boxMerged.end(), held, m_boxInForce.end());
            m_boxInForce.swap(m_boxMerged);
            if (lowest || !m_boxInForce.empty()) {
                paintFillRows(uint32_t(f), row, c != end ? c->row : INT32_MAX, pixel, lowest, rowZero,
                              rowStep);
            }
        }
        lowest = false;
    }
    if (lowest) {
        // No fill at all: every pixel is 0.
        m_boxInForce.clear();
        paintFillRows(0, INT32_MIN, INT32_MAX, 0, true, rowZero, rowStep);
    }
    s_boxPassesPainted.fetch_add(1, std::memory_order_relaxed);
}

void BoxRows::paintFillRows(uint32_t fill, int32_t from, int32_t to, uint32_t pixel, bool clear,
                            uint32_t* rowZero, int64_t rowStep) {
    from = std::max(from, m_boxFrom);
    to = std::min(to, m_boxTo);
    const int shift = m_shift;
    const int32_t left = m_xMin >> shift, right = m_xMax >> shift;
    for (int32_t p = from >> shift; p < (to >> shift); p++) {
        uint32_t* row = rowZero + p * rowStep;
        uint8_t count = 0;
        int32_t x = left;  // where the pixels of the count so far start
        for (const BoxChange& c : m_boxInForce) {
            uint8_t after = combine(fill, count, c.by);
            if ((after != 0) != (count != 0)) {
                int32_t at = c.x >> shift;
                if (count != 0 || clear) {
                    fillPixels(row + x, row + at, count != 0 ? pixel : 0);
                }
                x = at;
            }
            count = after;
        }
        if (count != 0 || clear) {
            fillPixels(row + x, row + right, count != 0 ? pixel : 0);
        }
    }
}
