// Sub-row stacks: the visible fills of a span, topmost first, built from
// the colour list (or found again in the stack colour cache by the list's
// key), kept once per pass as the runs' written copies, and added to the
// runs a span covers.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

#include "render/software/CoverageLanes.h"
#include "render/software/PixelCells.h"
#include "render/software/RActiveEdge.h"
#include "render/software/RRun.h"
#include "render/software/RasterAllocators.h"
#include "render/software/Rasterizer.h"
#include "render/software/StackColourCache.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace coverage;

// The copies of cached stacks one pass keeps before it writes them row by
// row again.
constexpr size_t kPassStackBudget = size_t(1) << 20;

namespace {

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

}  // namespace

void Rasterizer::buildSubRowStack() {
    // Every run of the span receives the same stack: it is walked once.
    SubRowStack& s = m_subRowStack;
    s.built = true;
    s.written = nullptr;
    s.cached = nullptr;
    RColor* top = m_colourTop;
    if (top && top->isOpaque() && (!m_clipLayers || top->isShown())) {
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
    // its set of fills alone: answers whether it does (never, in a pass
    // whose fills' keys are all apart).
    SubRowStack& s = m_subRowStack;
    int lastSlot = m_maxStack - 1;
    int walked = 0;
    bool nonSolid = false;
    // Where every fill queued is known to be a plain solid, their types are
    // not looked at (they lie apart from the fields the walk reads).
    bool plainSolids = m_plainSolidsNoted && m_queuedPlainSolids;
    RColor* fill = m_colourTop;
    for (; fill; fill = fill->listNext) {
        if (m_clipLayers && !fill->isShown()) {
            continue;  // a clip colour, or outside a mask that gates it
        }
        s.fills[std::min(walked, lastSlot)] = fill;
        walked++;
        nonSolid |= !plainSolids && fill->fillType() != FillType::Solid;
        if (fill->isOpaque()) {
            break;
        }
    }
    bool tied = false;
    if (m_tiedOrderKeys && walked > 0) {
        // The opaque bottom ties with the fill below it too.
        RColor* below = fill ? fill->listNext : nullptr;
        for (const RColor* at = m_colourTop; at != fill && !tied; at = at->listNext) {
            tied = at->listNext && at->listNext->orderKey == at->orderKey;
        }
        tied |= fill && below && below->orderKey == fill->orderKey;
    }
    s.fillsWalked = true;
    s.depth = std::min(walked, m_maxStack);
    s.nonSolid = nonSolid;
    s.needsBlend = fill ? walked > 1 : walked > 0;  // some fill walked is not opaque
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
        RColor* const* written = s.written ? s.written : writtenStack();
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
