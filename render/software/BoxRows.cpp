#include "render/software/BoxRows.h"

#include <algorithm>
#include <array>
#include <bit>

#include "render/software/CoverageLanes.h"
#include "render/software/RColor.h"
#include "render/software/REdge.h"
#include "render/software/RRun.h"

using namespace coverage;

namespace {

// A state's record names a fill by its rank in 24 bits, one value kept for
// no fill.
constexpr size_t kMaxFills = (1u << 24) - 1;

bool isPremultipliedSolid(const RColor* fill) {
    if (fill->fillType() != FillType::Solid || fill->layerStack()) {
        return false;
    }
    const SpanPixel& c = fill->colour;
    uint16_t alpha = c.lane[kLaneAlpha];
    return alpha <= 255 && c.lane[kLaneRed] <= alpha && c.lane[kLaneGreen] <= alpha &&
           c.lane[kLaneBlue] <= alpha;
}

}  // namespace

std::atomic<uint64_t> BoxRows::s_passesStarted{0}, BoxRows::s_boxPassesPainted{0};

void BoxRows::begin(int aa, int32_t xMin, int32_t xMax, int maxStack) {
    m_aa = aa;
    m_shift = 0;
    while ((1 << m_shift) < aa) {
        m_shift++;
    }
    m_xMin = xMin;
    m_xMax = xMax;
    m_maxStack = maxStack;
    // Room for as many fills as the last pass had.
    m_fillIndex.assign(std::bit_ceil(2 * m_fills.size() + 64), FillSlot{nullptr, 0});
    m_lastFill = nullptr;
    m_added.clear();
    m_fills.clear();
    m_events.clear();
    m_nextEvent = 0;
    m_spans.clear();
    m_rowChanges.clear();
    m_nextRowChanges.clear();
}

bool BoxRows::takeEdge(const AddedEdge& edge) {
    auto [x, yStart, yEnd, colour1, colour2, rule, dir] = edge;
    bool twoSided = rule == kRuleTwoSided && colour2;
    if (!isPremultipliedSolid(colour1) || (twoSided && !isPremultipliedSolid(colour2))) {
        return false;
    }
    if (x >= m_xMax || yEnd <= yStart) {
        return true;  // changes nothing inside the clip
    }
    Event enters{yStart, std::max(x, m_xMin), {}, 1};
    Event leaves{yEnd, enters.x, {}, 1};
    const int64_t area = dir * int64_t(m_xMax - enters.x) *
                         (std::clamp(yEnd, m_boxFrom, m_boxTo) - std::clamp(yStart, m_boxFrom, m_boxTo));
    if (rule == kRuleWinding) {
        uint32_t fill = indexOf(colour1, kByWinding);
        enters.changes[0] = {fill, uint8_t(dir)};
        leaves.changes[0] = {fill, uint8_t(-dir)};
        m_fills[fill].area += area;
    } else {
        uint32_t fill = indexOf(colour1, kByToggles);
        enters.changes[0] = leaves.changes[0] = {fill, 1};
        m_fills[fill].area += area;
        if (twoSided) {
            uint32_t other = indexOf(colour2, kByToggles);
            enters.changes[1] = leaves.changes[1] = {other, 1};
            enters.count = leaves.count = 2;
            m_fills[other].area -= area;
        }
    }
    m_events.insert(m_events.end(), {enters, leaves});
    return true;
}

uint32_t BoxRows::indexOf(RColor* fill, uint8_t way) {
    // A shape's edges mostly come one after another.
    if (fill != m_lastFill) {
        if (2 * (m_fills.size() + 1) > m_fillIndex.size()) {
            m_fillIndex.assign(2 * m_fillIndex.size(), FillSlot{nullptr, 0});
            for (uint32_t i = 0; i < m_fills.size(); i++) {
                slotOf(m_fills[i].fill) = {m_fills[i].fill, i};
            }
        }
        FillSlot& slot = slotOf(fill);
        if (!slot.fill) {
            slot = {fill, uint32_t(m_fills.size())};
            uint16_t inverse = uint16_t(256 - fill->colour.lane[kLaneAlpha]);
            m_fills.push_back(
                {fill, fill->colour, {{inverse, inverse, inverse, inverse}}, fill->isOpaque(), 0, 0});
        }
        m_lastFill = fill;
        m_lastIndex = slot.index;
    }
    m_fills[m_lastIndex].ways |= way;
    return m_lastIndex;
}

BoxRows::FillSlot& BoxRows::slotOf(const RColor* fill) {
    size_t mask = m_fillIndex.size() - 1;
    size_t at = size_t((uint64_t(reinterpret_cast<uintptr_t>(fill)) * 0x9e3779b97f4a7c15ull) >> 32) & mask;
    while (m_fillIndex[at].fill && m_fillIndex[at].fill != fill) {
        at = (at + 1) & mask;
    }
    return m_fillIndex[at];
}

bool BoxRows::start(int32_t y, int32_t endRow) {
    m_boxFrom = y;
    m_boxTo = endRow;
    // The fills of edges far apart in the pass lie apart in memory.
    constexpr size_t kAhead = 16;
    for (size_t i = 0; i < m_added.size(); i++) {
        if (i + kAhead < m_added.size()) {
            prefetchFill(m_added[i + kAhead].colour1);
            prefetchFill(m_added[i + kAhead].colour2);
        }
        if (!takeEdge(m_added[i])) {
            return false;
        }
    }
    if (m_fills.size() >= kMaxFills || std::any_of(m_fills.begin(), m_fills.end(), [](const Fill& f) {
            return f.ways == (kByToggles | kByWinding);
        })) {
        return false;
    }
    // Ranked by order key, the topmost first: a state lists its fills so.
    std::vector<uint64_t> order(m_fills.size());
    for (uint32_t i = 0; i < order.size(); i++) {
        order[i] = uint64_t(~m_fills[i].fill->orderKey) << 32 | i;
    }
    sortByHighHalf(order);
    std::vector<uint32_t> rank(m_fills.size());
    std::vector<Fill> ranked(m_fills.size());
    for (uint32_t i = 0; i < order.size(); i++) {
        uint32_t index = uint32_t(order[i]);
        rank[index] = i;
        ranked[i] = m_fills[index];
    }
    m_fills.swap(ranked);
    if (gatherBoxes(y, endRow, rank)) {
        s_passesStarted.fetch_add(1, std::memory_order_relaxed);
        return true;
    }
    // The sweep makes a state for every span an edge's change passes over,
    // each copying the fills above the one that changed: through stacks
    // many fills deep on average its cost grows with the square of the
    // depth, where the general walk's grows with the depth alone. A pass
    // of few edges costs little either way.
    if (m_events.size() >= kDeepPassEvents &&
        paintedArea() > kMaxMeanDepth * int64_t(m_xMax - m_xMin) * (endRow - y)) {
        return false;
    }
    for (Event& e : m_events) {
        for (int k = 0; k < e.count; k++) {
            e.changes[k].fill = rank[e.changes[k].fill];
        }
    }
    orderEvents(y, endRow);
    // Record 0 ends every state: state 0 has no fill inside. Passes seldom
    // make more than 16 records for each event.
    m_insideCount = 0;
    if (16 * m_events.size() + m_fills.size() + 1 > m_insideCapacity) {
        reserveRecords(16 * m_events.size() + m_fills.size() + 1);
    }
    m_insideFills[0] = {0, UINT32_MAX, 0, 0};
    m_insideCount = 1;
    m_path.resize(m_fills.size());
    m_spans.assign(1, {m_xMin, 0, SpanPixel{{0, 0, 0, 0}}});
    // What started and ended above y, in one sweep.
    size_t above = 0;
    while (above < m_events.size() && m_events[above].row < y) {
        above++;
    }
    if (above > 0) {
        std::sort(m_events.begin(), m_events.begin() + ptrdiff_t(above),
                  [](const Event& a, const Event& b) { return a.x < b.x; });
        applyEvents(0, above, m_spans);
    }
    m_nextEvent = above;
    s_passesStarted.fetch_add(1, std::memory_order_relaxed);
    return true;
}

int64_t BoxRows::paintedArea() const {
    int64_t painted = 0;
    for (const Fill& f : m_fills) {
        painted += f.area < 0 ? -f.area : f.area;
    }
    return painted;
}

void BoxRows::sortByHighHalf(std::vector<uint64_t>& values) {
    // Many fills are dealt out a byte of the key at a time, lowest first;
    // a byte that all keys share is skipped.
    if (values.size() < 256) {
        std::sort(values.begin(), values.end());
        return;
    }
    std::vector<uint64_t> dealt(values.size());
    for (int shift = 32; shift < 64; shift += 8) {
        std::array<uint32_t, 257> ends{};
        for (uint64_t v : values) {
            ends[((v >> shift) & 255) + 1]++;
        }
        if (std::any_of(ends.begin(), ends.end(), [&](uint32_t n) { return n == values.size(); })) {
            continue;
        }
        for (size_t b = 1; b < ends.size(); b++) {
            ends[b] += ends[b - 1];
        }
        for (uint64_t v : values) {
            dealt[ends[(v >> shift) & 255]++] = v;
        }
        values.swap(dealt);
    }
}

void BoxRows::orderEvents(int32_t y, int32_t endRow) {
    // The pass has few sub-rows beside its events: they are dealt out by
    // row, those above y into one bucket and those from endRow on (never
    // reached) into another, and each bucket is then ordered by row and x.
    int32_t low = y - 1, high = std::max(low, endRow);
    auto bucketOf = [low, high](const Event& e) { return size_t(std::clamp(e.row, low, high) - low); };
    m_bucketEnds.assign(size_t(high - low) + 2, 0);
    for (const Event& e : m_events) {
        m_bucketEnds[bucketOf(e) + 1]++;
    }
    for (size_t b = 1; b < m_bucketEnds.size(); b++) {
        m_bucketEnds[b] += m_bucketEnds[b - 1];
    }
    m_orderedEvents.resize(m_events.size());
    for (const Event& e : m_events) {
        m_orderedEvents[m_bucketEnds[bucketOf(e)]++] = e;
    }
    m_events.swap(m_orderedEvents);
    auto byRowThenX = [](const Event& a, const Event& b) { return a.row != b.row ? a.row < b.row : a.x < b.x; };
    Event* events = m_events.data();
    size_t buckets = m_bucketEnds.size() - 1;
    size_t middle = m_bucketEnds[0], end = buckets > 1 ? m_bucketEnds[buckets - 2] : middle;
    std::sort(events, events + middle, byRowThenX);
    std::sort(events + end, events + m_bucketEnds[buckets - 1], byRowThenX);
    // Between them each bucket is one row of a few events, found as runs.
    for (size_t from = middle; from < end;) {
        size_t to = from + 1;
        while (to < end && events[to].row == events[from].row) {
            to++;
        }
        if (to - from > 8) {
            std::sort(events + from, events + to, byRowThenX);
        } else {
            for (size_t k = from + 1; k < to; k++) {
                Event e = events[k];
                size_t j = k;
                for (; j > from && e.x < events[j - 1].x; j--) {
                    events[j] = events[j - 1];
                }
                events[j] = e;
            }
        }
        from = to;
    }
}
