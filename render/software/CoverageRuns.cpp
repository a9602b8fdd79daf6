// Anti-aliased coverage: on each sub-row the visible fill stacks are
// recorded over sub-pixel intervals (runs); at the end of the pixel row the
// runs become pixels. Whole pixels covered alike are painted as spans;
// pixels at run boundaries are averaged over their AA × AA samples.
#include <algorithm>
#include <bit>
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
#include "render/software/kernels/LinearLight.h"

using namespace coverage;

namespace {

SpanPixel inLinearLight(SpanPixel pixel) {
    srgbToLinear(pixel);
    return pixel;
}

}  // namespace

void Rasterizer::newRunList() {
    RRun* run = static_cast<RRun*>(m_allocators->runs.alloc());
    if (run) {
        std::memset(run, 0, sizeof(RRun));
        run->x0 = m_clip.xmin;
        run->x1 = m_clip.xmax;
    }
    m_runs = run;
}

// Inlined into the span's addition: runs are split for most spans.
[[gnu::always_inline]] inline RRun* Rasterizer::splitRun(RRun* run, int32_t x) {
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
        addLanes(sum, linear ? inLinearLight(c) : c, uint32_t(run->count));
        return sum;
    }
    for (int32_t i = run->entries - 1; i >= 0; i--) {
        SpanPixel c = stackColour(run, i, key);
        addLanes(sum, linear ? inLinearLight(c) : c, run->weight[i]);
    }
    return sum;
}

SpanPixel Rasterizer::averageOfSubRows(SpanPixel sum) const {
    if (linearLight && m_aa >= 8) {
        linearToSrgb(sum, m_aaShift);
        return sum;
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

// Inlined where pixels are stored one by one.
[[gnu::always_inline]] inline void Rasterizer::storePixel(int32_t x, SpanPixel colour) {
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

void Rasterizer::storeRun(int32_t x0, int32_t x1, SpanPixel colour, SpanPixel* buffer) {
    if (m_row.format != 0) {
        uint32_t* at = reinterpret_cast<uint32_t*>(m_row.rowBits) + m_row.xOffset;
        std::fill(at + x0, at + x1, colour.toArgb());
        return;
    }
    // 16-bit rows dither by the run's length: the row routine writes them.
    std::fill(buffer, buffer + std::min(x1 - x0, kMaxSpan), colour);
    for (int32_t x = x0; x < x1; x += kMaxSpan) {
        m_writeRun(m_row, x, std::min(x1, x + kMaxSpan), buffer, false);
    }
}

void Rasterizer::flushPixel(Accumulator& acc) {
    if (acc.x == Accumulator::kNone) {
        return;
    }
    int shift = 2 * m_aaShift;
    bool linear = linearLight && m_aa >= 8;
#if defined(__SSE2__)
    if (acc.sum[kLaneAlpha] != 0 && !linear && !m_preserveDestination && m_row.format != 0) {
        // The averages' low bytes, as a 32-bit pixel keeps them, in one
        // register.
        __m128i sums = _mm_loadu_si128(reinterpret_cast<const __m128i*>(acc.sum));
        __m128i bytes = _mm_and_si128(_mm_srl_epi32(sums, _mm_cvtsi32_si128(shift)), _mm_set1_epi32(0xFF));
        bytes = _mm_packs_epi32(bytes, bytes);
        uint32_t* row = reinterpret_cast<uint32_t*>(m_row.rowBits) + m_row.xOffset;
        row[acc.x] = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(bytes, bytes)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(acc.sum), _mm_setzero_si128());
        acc.x = Accumulator::kNone;
        return;
    }
#endif
    if (acc.sum[kLaneAlpha] != 0) {
        SpanPixel colour;
        if (linear) {
            SpanPixel sum{
                {uint16_t(acc.sum[0]), uint16_t(acc.sum[1]), uint16_t(acc.sum[2]), uint16_t(acc.sum[3])}};
            linearToSrgb(sum, shift);
            colour = sum;
        } else {
            for (int k = 0; k < 4; k++) {
                colour.lane[k] = uint16_t(acc.sum[k] >> shift);
            }
        }
        if (m_preserveDestination && colour.lane[kLaneAlpha] != 255) {
            writePixel(acc.x, colour);
        } else {
            storePixel(acc.x, colour);
        }
    } else if (!m_preserveDestination && acc.x >= m_bounds.xmin && acc.x < m_bounds.xmax) {
        storePixel(acc.x, SpanPixel{{0, 0, 0, 0}});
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
    storePixel(x, colour);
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
        // Solids colour every pixel of the run alike: worked out once, or
        // summed already.
        bool solidColourKnown = m_solidSums && !run->unsummed;
        SpanPixel solidColour = run->colourSum;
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
            if ((run->stacksDiffer || run->count < m_aa) && !run->nonSolid && !m_preserveDestination) {
                // Solids: one colour over the run, written as it is.
                storeRun(c, o, averageOfSubRows(colourAt(c)), span);
            } else if (run->stacksDiffer || run->count < m_aa) {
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
                    storeRun(c, o, averageOfSubRows(run->colourSum), span);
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
