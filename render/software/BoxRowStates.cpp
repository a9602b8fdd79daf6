// The states of BoxRows' spans: made one from another by one fill's change,
// each fill's record stacked over the records below it, told apart by
// their fills and counts.
#include <algorithm>
#include <array>

#include "render/software/BoxRows.h"
#include "render/software/CoverageLanes.h"

using namespace coverage;

namespace {

constexpr uint8_t kByToggles = 1;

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

uint8_t BoxRows::combine(uint32_t fill, uint8_t count, uint8_t by) const {
    return m_fills[fill].ways == kByToggles ? uint8_t(count ^ by) : uint8_t(count + by);
}

uint32_t BoxRows::changed(uint32_t state, Change change) {
    // Each fill's stack depends only on the fills below it: the records
    // below the change are the old state's, and the fills above it are
    // written after the last record, top first, each over the next, and
    // stacked again from the bottom up.
    State s = m_states[state];
    if (m_insideCount + s.size + 1 > m_insideFills.size()) {
        m_insideFills.resize(std::max<size_t>(2 * m_insideFills.size(), m_insideCount + s.size + 4096));
    }
    InsideFill* records = m_insideFills.data();
    uint32_t first = uint32_t(m_insideCount);
    InsideFill* out = records + first;
    uint64_t hash = s.hash;
    uint32_t size = s.size, at = s.top, n = 0;
    for (; records[at].fill < change.fill; at = records[at].below) {
        out[n] = records[at];
        out[n].below = first + n + 1;
        n++;
    }
    uint32_t rest = at;
    uint8_t count = combine(change.fill, 0, change.by);
    if (records[at].fill == change.fill) {
        hash ^= shareOf(change.fill, records[at].count);
        count = combine(change.fill, records[at].count, change.by);
        rest = records[at].below;
        size--;
    }
    if (count != 0) {
        out[n++] = {rest, change.fill, {}, count, 0, m_fills[change.fill].opaque};
        hash ^= shareOf(change.fill, count);
        size++;
    } else if (n > 0) {
        out[n - 1].below = rest;
    }
    for (uint32_t j = n; j-- > 0;) {
        InsideFill& f = out[j];
        const InsideFill& below = records[f.below];
        SpanPixel colour = m_fills[f.fill].colour;
        if (f.opaque || f.below == 0) {
            f.stack = colour;
            f.depth = 1;
        } else {
            f.stack = overLanes(colour, below.stack);
            f.depth = uint8_t(std::min(255, below.depth + 1));
        }
    }
    m_insideCount += n;
    uint32_t top = n > 0 ? first : rest;
    const InsideFill& t = records[top];
    // Stacks deeper than the paint keeps lose fills.
    SpanPixel colour = top == 0                       ? SpanPixel{{0, 0, 0, 0}}
                       : t.depth > m_maxStack         ? cutStackColour(top)
                       : t.depth == 1 && t.opaque     ? withOpaqueAlpha(t.stack)
                                                      : t.stack;
    uint32_t id = uint32_t(m_states.size());
    m_states.push_back({top, size, hash, colour});
    return id;
}

uint64_t BoxRows::shareOf(uint32_t fill, uint8_t count) {
    // One multiply spreads the fill and count over the high bits; the hash
    // only turns away unlike states quickly, equal ones are compared whole.
    return (uint64_t(fill) << 8 | count) * 0x9e3779b97f4a7c15ull;
}

bool BoxRows::sameState(uint32_t a, uint32_t b) const {
    const State& s = m_states[a];
    const State& t = m_states[b];
    if (a == b) {
        return true;
    }
    if (s.hash != t.hash || s.size != t.size) {
        return false;
    }
    // Walked down together until they share their records.
    const InsideFill* records = m_insideFills.data();
    for (uint32_t x = s.top, y = t.top; x != y; x = records[x].below, y = records[y].below) {
        if (records[x].fill != records[y].fill || records[x].count != records[y].count) {
            return false;
        }
    }
    return true;
}

SpanPixel BoxRows::cutStackColour(uint32_t top) const {
    // The paint walks down to the first opaque fill, each fill past its
    // last slot taking that slot in turn: the bottom is the last walked.
    const InsideFill* records = m_insideFills.data();
    std::array<uint32_t, 256> kept;
    size_t slots = size_t(m_maxStack - 1);
    uint32_t bottom = top;
    for (size_t j = 0; j < slots; j++, bottom = records[bottom].below) {
        kept[j] = records[bottom].fill;
    }
    while (!records[bottom].opaque && records[bottom].below != 0) {
        bottom = records[bottom].below;
    }
    SpanPixel c = m_fills[records[bottom].fill].colour;
    for (size_t j = slots; j-- > 0;) {
        c = overLanes(m_fills[kept[j]].colour, c);
    }
    return c;
}
