// The states of BoxRows' spans: made one from another by one fill's change,
// each fill's record stacked over the records below it, told apart by
// their fills and counts.
#include <algorithm>
#include <array>

#include "render/software/BoxRows.h"
#include "render/software/CoverageLanes.h"

using namespace coverage;

namespace {

constexpr uint32_t kNoState = UINT32_MAX;

// A pixel's lanes in one register where the processor has them, so that a
// stack composited fill after fill stays there.
#if defined(__SSE2__)
using Lanes = __m128i;

Lanes lanesOf(const SpanPixel& c) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(c.lane));
}

SpanPixel pixelOf(Lanes lanes) {
    SpanPixel c;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(c.lane), lanes);
    return c;
}

// `over`, `inverse` being 256 less upper's alpha in every lane: the lanes'
// products' middle bits, modulo 2^16 as `over` keeps them.
Lanes overLanes(Lanes upper, Lanes inverse, Lanes c) {
    __m128i low = _mm_mullo_epi16(c, inverse), high = _mm_mulhi_epu16(c, inverse);
    return _mm_add_epi16(upper, _mm_or_si128(_mm_srli_epi16(low, 8), _mm_slli_epi16(high, 8)));
}

// A stack's colour, its lanes at most 255, in a record and back.
uint32_t packed(Lanes c) {
    return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(c, c)));
}

Lanes unpacked(uint32_t argb) {
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int32_t(argb)), _mm_setzero_si128());
}
#else
using Lanes = SpanPixel;

Lanes lanesOf(const SpanPixel& c) {
    return c;
}

SpanPixel pixelOf(Lanes lanes) {
    return lanes;
}

Lanes overLanes(Lanes upper, Lanes, Lanes c) {
    return over(upper, c);
}

uint32_t packed(Lanes c) {
    return c.toArgb();
}

Lanes unpacked(uint32_t argb) {
    return SpanPixel::fromArgb(argb);
}
#endif

}  // namespace

uint32_t BoxRows::changed(uint32_t state, const std::vector<Change>& changes) {
    // Each fill's stack depends only on the fills below it: the records
    // below the lowest change are the old state's, and the fills from it up
    // are written after the last record, bottom first, each stacked on the
    // one before. All the changes go in one walk down: one at a time, each
    // would copy the fills above it again, and a sweep through a pile of
    // fills that start at one x would copy the pile once a fill.
    if (m_insideCount + m_fills.size() + 1 > m_insideCapacity) {
        reserveRecords(m_insideCount + m_fills.size() + 1);
    }
    InsideFill* records = m_insideFills.get();
    const Fill* fills = m_fills.data();
    uint32_t* path = m_path.data();
    uint32_t above = 0, at = state;
    for (const Change& change : changes) {
        uint32_t changedKey = change.fill << 8;
        for (; records[at].key < changedKey; at = records[at].below) {
            path[above++] = records[at].key;
        }
        uint8_t old = 0;
        if ((records[at].key >> 8) == change.fill) {
            old = uint8_t(records[at].key);
            at = records[at].below;
        }
        uint8_t count = combine(change.fill, old, change.by);
        if (count != 0) {
            path[above++] = changedKey | count;
        }
    }
    uint32_t below = at;
    Lanes stack = unpacked(records[below].stack);
    uint32_t depth = records[below].hashDepth & 0xFF;
    uint32_t hash = records[below].hashDepth & ~0xFFu;
    uint32_t next = uint32_t(m_insideCount);
    while (above > 0) {
        uint32_t key = path[--above];
        const Fill& f = fills[key >> 8];
        // An opaque fill hides what is below it; over record 0 (no colour,
        // no depth) a fill stacks to its own colour at depth 1.
        if (f.opaque) {
            stack = lanesOf(f.colour);
            depth = 1;
        } else {
            stack = overLanes(lanesOf(f.colour), lanesOf(f.inverse), stack);
            depth += depth < 255;
        }
        hash ^= shareOf(key >> 8, uint8_t(key));
        records[next] = {below, key, packed(stack), hash | depth};
        below = next++;
    }
    m_insideCount = next;
    return below;
}

void BoxRows::reserveRecords(size_t count) {
    size_t capacity = std::max({2 * m_insideCapacity, count, size_t(4096)});
    std::unique_ptr<InsideFill[]> records(new InsideFill[capacity]);
    std::copy(m_insideFills.get(), m_insideFills.get() + m_insideCount, records.get());
    m_insideFills.swap(records);
    m_insideCapacity = capacity;
}

uint32_t BoxRows::shareOf(uint32_t fill, uint8_t count) {
    // One multiply spreads the fill and count over the high bits; the hash
    // only turns away unlike states quickly, equal ones are compared whole.
    return uint32_t(((uint64_t(fill) << 8 | count) * 0x9e3779b97f4a7c15ull) >> 32) & ~0xFFu;
}

bool BoxRows::sameState(uint32_t a, uint32_t b) const {
    // Walked down together until they share their records.
    const InsideFill* records = m_insideFills.get();
    if ((records[a].hashDepth ^ records[b].hashDepth) & ~0xFFu) {
        return false;
    }
    for (; a != b; a = records[a].below, b = records[b].below) {
        if (records[a].key != records[b].key) {
            return false;
        }
    }
    return true;
}

[[gnu::always_inline]] inline SpanPixel BoxRows::colourOf(uint32_t state) const {
    // Stacks deeper than the paint keeps lose fills; an opaque fill alone
    // is wholly opaque. Record 0's stack is no colour.
    const InsideFill& top = m_insideFills[state];
    uint32_t depth = top.hashDepth & 0xFF;
    if (depth > uint32_t(m_maxStack)) {
        return cutStackColour(state);
    }
    uint32_t opaque = depth == 1 && m_fills[top.key >> 8].opaque ? 0xFF000000u : 0;
    return pixelOf(unpacked(top.stack | opaque));
}

SpanPixel BoxRows::cutStackColour(uint32_t top) const {
    // The paint walks down to the first opaque fill, each fill past its
    // last slot taking that slot in turn: the bottom is the last walked.
    const InsideFill* records = m_insideFills.get();
    std::array<uint32_t, 256> kept;
    size_t slots = size_t(m_maxStack - 1);
    uint32_t bottom = top;
    for (size_t j = 0; j < slots; j++, bottom = records[bottom].below) {
        kept[j] = records[bottom].key >> 8;
    }
    while (!m_fills[records[bottom].key >> 8].opaque && records[bottom].below != 0) {
        bottom = records[bottom].below;
    }
    Lanes c = lanesOf(m_fills[records[bottom].key >> 8].colour);
    for (size_t j = slots; j-- > 0;) {
        c = overLanes(lanesOf(m_fills[kept[j]].colour), lanesOf(m_fills[kept[j]].inverse), c);
    }
    return pixelOf(c);
}

void BoxRows::addToDelta(const Event* from, const Event* to) {
    // The sweep's changes stay ordered by fill, top first, as a state's
    // records are: merged, not searched, so that a pile of fills starting
    // at one x costs its size, not its square.
    m_incoming.clear();
    for (const Event* event = from; event != to; event++) {
        m_incoming.insert(m_incoming.end(), event->changes, event->changes + event->count);
    }
    std::sort(m_incoming.begin(), m_incoming.end(),
              [](const Change& a, const Change& b) { return a.fill < b.fill; });
    m_merged.clear();
    auto held = m_delta.begin();
    for (auto c = m_incoming.begin(); c != m_incoming.end();) {
        for (; held != m_delta.end() && held->fill < c->fill; held++) {
            m_merged.push_back(*held);
        }
        Change sum{c->fill, 0};
        if (held != m_delta.end() && held->fill == c->fill) {
            sum.by = held->by;
            held++;
        }
        for (; c != m_incoming.end() && c->fill == sum.fill; c++) {
            sum.by = combine(sum.fill, sum.by, c->by);
        }
        if (sum.by != 0) {
            m_merged.push_back(sum);
        }
    }
    m_merged.insert(m_merged.end(), held, m_delta.end());
    m_delta.swap(m_merged);
}

void BoxRows::applyEvents(size_t first, size_t last, const std::vector<Span>& old) {
    std::vector<Range>& changedRanges = m_eventChanges;
    changedRanges.clear();
    // Spans kept elsewhere are copied around the new ones straight into
    // m_spans; else the old spans stay put while the new ones are written
    // to m_scratch, which then takes the place of the old ones they replace.
    bool inPlace = &old == &m_spans;
    std::vector<Span>& out = inPlace ? m_scratch : m_spans;
    const Event* events = m_events.data();
    const Span* spans = old.data();
    size_t spanCount = old.size();
    int32_t pos = events[first].x;
    // The span holding the first event's x, and those before it, stay.
    size_t i = size_t(std::upper_bound(spans, spans + spanCount, pos,
                                       [](int32_t x, const Span& s) { return x < s.x; }) -
                      spans) -
               1;
    size_t replacedFrom = i, replacedTo = spanCount;
    out.clear();
    if (!inPlace) {
        out.insert(out.end(), spans, spans + replacedFrom);
    }
    // A span the same as the last is no span: most states made differ from
    // the last one by their hash.
    uint32_t previous = i > 0 ? spans[i - 1].state : kNoState;
    auto emit = [this, &previous, &out](int32_t x, uint32_t state) __attribute__((always_inline)) {
        if (state == previous) {
            return;
        }
        if (previous != kNoState && !((m_insideFills[previous].hashDepth ^ m_insideFills[state].hashDepth) & ~0xFFu) &&
            sameState(previous, state)) {
            return;
        }
        out.push_back({x, state, colourOf(state)});
        previous = state;
    };
    if (spans[i].x < pos) {
        emit(spans[i].x, spans[i].state);
    }
    m_delta.clear();
    size_t e = first;
    while (true) {
        size_t atPos = e;
        while (e < last && events[e].x == pos) {
            e++;
        }
        if (e > atPos) {
            addToDelta(events + atPos, events + e);
        }
        int32_t nextOld = i + 1 < spanCount ? spans[i + 1].x : m_xMax;
        int32_t next = std::min(nextOld, e < last ? events[e].x : m_xMax);
        uint32_t state = m_delta.empty() ? spans[i].state : changed(spans[i].state, m_delta);
        emit(pos, state);
        if (!m_delta.empty() && pos < next) {
            if (!changedRanges.empty() && changedRanges.back().to == pos) {
                changedRanges.back().to = next;
            } else {
                changedRanges.push_back({pos, next});
            }
        }
        if (m_delta.empty() && e == last) {
            if (i + 1 < spanCount) {
                emit(spans[i + 1].x, spans[i + 1].state);
                replacedTo = i + 2;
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
    if (!inPlace) {
        out.insert(out.end(), spans + replacedTo, spans + spanCount);
        return;
    }
    size_t added = m_scratch.size(), removed = replacedTo - replacedFrom;
    if (added > removed) {
        m_spans.insert(m_spans.begin() + ptrdiff_t(replacedTo), added - removed, Span{});
    } else {
        m_spans.erase(m_spans.begin() + ptrdiff_t(replacedFrom + added), m_spans.begin() + ptrdiff_t(replacedTo));
    }
    std::copy(m_scratch.begin(), m_scratch.end(), m_spans.begin() + ptrdiff_t(replacedFrom));
}
