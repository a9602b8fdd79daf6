#include "render/software/BoxRows.h"

#include <algorithm>

#include "render/software/CoverageLanes.h"
#include "render/software/RColor.h"
#include "render/software/REdge.h"
#include "render/software/RRun.h"

using namespace coverage;

namespace {

constexpr uint8_t kByToggles = 1, kByWinding = 2;

bool isPremultipliedSolid(const RColor* fill) {
    if (fill->fillType() != FillType::Solid || fill->layerStack()) {
        return false;
    }
    const SpanPixel& c = fill->colour;
    uint16_t alpha = c.lane[kLaneAlpha];
    return alpha <= 255 && c.lane[kLaneRed] <= alpha && c.lane[kLaneGreen] <= alpha &&
           c.lane[kLaneBlue] <= alpha;
}

// `over` in one register where the processor has them: the lanes'
// products' middle bits, modulo 2^16 as `over` keeps them.
SpanPixel overLanes(SpanPixel upper, SpanPixel c) {
#if defined(__SSE2__)
    __m128i lanes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(c.lane));
    __m128i inverse = _mm_set1_epi16(int16_t(256 - upper.lane[kLaneAlpha]));
    __m128i low = _mm_mullo_epi16(lanes, inverse), high = _mm_mulhi_epu16(lanes, inverse);
    lanes = _mm_add_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(upper.lane)),
                          _mm_or_si128(_mm_srli_epi16(low, 8), _mm_slli_epi16(high, 8)));
    SpanPixel out;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out.lane), lanes);
    return out;
#else
    return over(upper, c);
#endif
}

}  // namespace

std::atomic<uint64_t> BoxRows::s_passesStarted{0};

void BoxRows::begin(int aa, int32_t xMin, int32_t xMax, int maxStack) {
    m_aa = aa;
    m_shift = 0;
    while ((1 << m_shift) < aa) {
        m_shift++;
    }
    m_xMin = xMin;
    m_xMax = xMax;
    m_maxStack = maxStack;
    m_fills.clear();
    m_fillIndex.clear();
    m_events.clear();
    m_nextEvent = 0;
    m_spans.clear();
    m_insideCount = 0;
    m_states.clear();
    m_rowChanges.clear();
    m_nextRowChanges.clear();
}

bool BoxRows::addEdge(int32_t x, int32_t yStart, int32_t yEnd, RColor* colour1, RColor* colour2, uint8_t rule,
                      int8_t dir) {
    bool twoSided = rule == kRuleTwoSided && colour2;
    if (!isPremultipliedSolid(colour1) || (twoSided && !isPremultipliedSolid(colour2))) {
        return false;
    }
    if (x >= m_xMax || yEnd <= yStart) {
        return true;  // changes nothing inside the clip
    }
    auto indexOf = [this](RColor* fill, uint8_t way) {
        auto [at, added] = m_fillIndex.try_emplace(fill, uint32_t(m_fills.size()));
        if (added) {
            m_fills.push_back({fill, fill->colour, fill->isOpaque(), 0});
        }
        m_fills[at->second].ways |= way;
        return at->second;
    };
    Event enters{yStart, std::max(x, m_xMin), {}, 1};
    Event leaves{yEnd, enters.x, {}, 1};
    if (rule == kRuleWinding) {
        uint32_t fill = indexOf(colour1, kByWinding);
        enters.changes[0] = {fill, uint8_t(dir)};
        leaves.changes[0] = {fill, uint8_t(-dir)};
    } else {
        uint32_t fill = indexOf(colour1, kByToggles);
        enters.changes[0] = leaves.changes[0] = {fill, 1};
        if (twoSided) {
            enters.changes[1] = leaves.changes[1] = {indexOf(colour2, kByToggles), 1};
            enters.count = leaves.count = 2;
        }
    }
    m_events.push_back(enters);
    m_events.push_back(leaves);
    return true;
}

bool BoxRows::start(int32_t y, int32_t endRow) {
    if (std::any_of(m_fills.begin(), m_fills.end(),
                    [](const Fill& f) { return f.ways == (kByToggles | kByWinding); })) {
        return false;
    }
    // Ranked by order key, the topmost first: a state lists its fills so.
    std::vector<uint32_t> order(m_fills.size());
    for (uint32_t i = 0; i < order.size(); i++) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(), [this](uint32_t a, uint32_t b) {
        return m_fills[a].fill->orderKey > m_fills[b].fill->orderKey;
    });
    std::vector<uint32_t> rank(m_fills.size());
    std::vector<Fill> ranked(m_fills.size());
    for (uint32_t i = 0; i < order.size(); i++) {
        rank[order[i]] = i;
        ranked[i] = m_fills[order[i]];
    }
    m_fills.swap(ranked);
    for (Event& e : m_events) {
        for (int k = 0; k < e.count; k++) {
            e.changes[k].fill = rank[e.changes[k].fill];
        }
    }
    orderEvents(y, endRow);
    m_states.push_back({0, 0, 0, SpanPixel{{0, 0, 0, 0}}});  // state 0: no fill inside
    m_spans.assign(1, {m_xMin, 0, m_states[0].colour});
    // What started and ended above y, in one sweep.
    size_t above = 0;
    while (above < m_events.size() && m_events[above].row < y) {
        above++;
    }
    if (above > 0) {
        std::sort(m_events.begin(), m_events.begin() + ptrdiff_t(above),
                  [](const Event& a, const Event& b) { return a.x < b.x; });
        applyEvents(0, above);
    }
    m_nextEvent = above;
    s_passesStarted.fetch_add(1, std::memory_order_relaxed);
    return true;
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
    size_t from = 0;
    for (size_t bucket = 0; bucket + 1 < m_bucketEnds.size(); bucket++) {
        size_t to = m_bucketEnds[bucket];
        if (to - from > 1) {
            std::sort(m_events.begin() + ptrdiff_t(from), m_events.begin() + ptrdiff_t(to),
                      [](const Event& a, const Event& b) { return a.row != b.row ? a.row < b.row : a.x < b.x; });
        }
        from = to;
    }
}

uint8_t BoxRows::combine(uint32_t fill, uint8_t count, uint8_t by) const {
    return m_fills[fill].ways == kByToggles ? uint8_t(count ^ by) : uint8_t(count + by);
}

uint32_t BoxRows::changed(uint32_t state, Change change) {
    // The new state's fills are written after the last state's, from the
    // old state's with the one fill changed. Each fill's stack (from it
    // down) depends only on the fills below it: those above the change are
    // stacked again, those below kept.
    State s = m_states[state];
    if (m_insideCount + s.size + 1 > m_insideFills.size()) {
        m_insideFills.resize(std::max<size_t>(2 * m_insideFills.size(), m_insideCount + s.size + 4096));
    }
    const InsideFill* in = m_insideFills.data() + s.first;
    InsideFill* out = m_insideFills.data() + m_insideCount;
    uint64_t hash = s.hash;
    uint32_t i = 0, n = 0;
    for (; i < s.size && in[i].fill < change.fill; i++) {
        out[n++] = in[i];
    }
    uint8_t count = combine(change.fill, 0, change.by);
    if (i < s.size && in[i].fill == change.fill) {
        hash ^= shareOf(in[i]);
        count = combine(change.fill, in[i].count, change.by);
        i++;
    }
    uint32_t restackFrom = n;  // one past the last fill to stack again
    if (count != 0) {
        out[n] = {change.fill, count, m_fills[change.fill].opaque, 0, {}};
        hash ^= shareOf(out[n++]);
        restackFrom = n;
    }
    for (; i < s.size; i++) {
        out[n++] = in[i];
    }
    for (uint32_t j = restackFrom; j-- > 0;) {
        InsideFill& f = out[j];
        const Fill& fill = m_fills[f.fill];
        if (f.opaque || j + 1 == n) {
            f.stack = fill.colour;
            f.depth = 1;
        } else {
            f.stack = overLanes(fill.colour, out[j + 1].stack);
            f.depth = uint8_t(std::min(255, out[j + 1].depth + 1));
        }
    }
    // Stacks deeper than the paint keeps lose fills.
    SpanPixel colour = n == 0                       ? SpanPixel{{0, 0, 0, 0}}
                       : out[0].depth > m_maxStack ? cutStackColour(out, n)
                       : out[0].depth == 1 && out[0].opaque ? withOpaqueAlpha(out[0].stack)
                                                            : out[0].stack;
    uint32_t id = uint32_t(m_states.size());
    m_states.push_back({uint32_t(m_insideCount), n, hash, colour});
    m_insideCount += n;
    return id;
}

uint64_t BoxRows::shareOf(InsideFill fill) {
    // One multiply spreads the fill and count over the high bits; the hash
    // only turns away unlike states quickly, equal ones are compared whole.
    return (uint64_t(fill.fill) << 8 | fill.count) * 0x9e3779b97f4a7c15ull;
}

bool BoxRows::sameState(uint32_t a, uint32_t b) const {
    const State& s = m_states[a];
    const State& t = m_states[b];
    return a == b || (s.hash == t.hash && s.size == t.size &&
                      std::equal(m_insideFills.begin() + s.first, m_insideFills.begin() + s.first + s.size,
                                 m_insideFills.begin() + t.first, [](const InsideFill& x, const InsideFill& y) {
                                     return x.fill == y.fill && x.count == y.count;
                                 }));
}

SpanPixel BoxRows::cutStackColour(const InsideFill* fills, uint32_t count) const {
    // The paint walks down to the first opaque fill, each fill past its
    // last slot taking that slot in turn: the bottom is the last walked.
    size_t bottom = 0;
    while (bottom + 1 < count && !fills[bottom].opaque) {
        bottom++;
    }
    SpanPixel c = m_fills[fills[bottom].fill].colour;
    for (size_t j = size_t(m_maxStack - 1); j-- > 0;) {
        c = overLanes(m_fills[fills[j].fill].colour, c);
    }
    return c;
}

void BoxRows::applyEvents(size_t first, size_t last) {
    std::vector<Range>& changedRanges = m_eventChanges;
    changedRanges.clear();
    int32_t pos = m_events[first].x;
    // The span holding the first event's x, and those before it, stay.
    size_t i = size_t(std::upper_bound(m_spans.begin(), m_spans.end(), pos,
                                       [](int32_t x, const Span& s) { return x < s.x; }) -
                      m_spans.begin()) -
               1;
    m_scratch.assign(m_spans.begin(), m_spans.begin() + ptrdiff_t(i));
    auto emit = [this](int32_t x, uint32_t state) {
        if (m_scratch.empty() || !sameState(m_scratch.back().state, state)) {
            m_scratch.push_back({x, state, m_states[state].colour});
        }
    };
    if (m_spans[i].x < pos) {
        emit(m_spans[i].x, m_spans[i].state);
    }
    m_delta.clear();
    size_t e = first;
    while (true) {
        for (; e < last && m_events[e].x == pos; e++) {
            const Event& event = m_events[e];
            for (int k = 0; k < event.count; k++) {
                Change c = event.changes[k];
                auto held = std::find_if(m_delta.begin(), m_delta.end(),
                                         [&](const Change& d) { return d.fill == c.fill; });
                if (held == m_delta.end()) {
                    m_delta.push_back(c);
                } else if ((held->by = combine(c.fill, held->by, c.by)) == 0) {
                    m_delta.erase(held);
                }
            }
        }
        int32_t nextOld = i + 1 < m_spans.size() ? m_spans[i + 1].x : m_xMax;
        int32_t next = std::min(nextOld, e < last ? m_events[e].x : m_xMax);
        uint32_t state = m_spans[i].state;
        for (const Change& c : m_delta) {
            state = changed(state, c);
        }
        emit(pos, state);
        if (!m_delta.empty() && pos < next) {
            if (!changedRanges.empty() && changedRanges.back().to == pos) {
                changedRanges.back().to = next;
            } else {
                changedRanges.push_back({pos, next});
            }
        }
        if (m_delta.empty() && e == last) {
            if (i + 1 < m_spans.size()) {
                emit(m_spans[i + 1].x, m_spans[i + 1].state);
                m_scratch.insert(m_scratch.end(), m_spans.begin() + ptrdiff_t(i) + 2, m_spans.end());
            }
            break;
        }
        if (next >= m_xMax) {
            break;
        }
        if (next == nextOld) {
            i++;
        }
        pos = next;
    }
    m_spans.swap(m_scratch);
}
