// Anti-aliased coverage: on each sub-row the visible fill stacks are
// recorded over sub-pixel intervals (runs); at the end of the pixel row the
// runs become pixels. Whole pixels covered alike are painted as spans;
// pixels at run boundaries are averaged over their AA × AA samples.
#include <algorithm>
#include <cstring>

#include "render/software/RRun.h"
#include "render/software/RasterAllocators.h"
#include "render/software/Rasterizer.h"

struct Rasterizer::Accumulator {
    static constexpr int32_t kNone = -32000;

    uint32_t sum[4] = {0, 0, 0, 0};
    int32_t x = kNone;
};

void Rasterizer::newRunList() {
    RRun* run = static_cast<RRun*>(m_allocators->runs.alloc());
    if (run) {
        std::memset(run, 0, sizeof(RRun));
        run->x0 = m_clip.xmin;
        run->x1 = m_clip.xmax;
    }
    m_runs = run;
}

RRun* Rasterizer::splitRun(RRun* run, int32_t x) {
    RRun* right = static_cast<RRun*>(m_allocators->runs.alloc());
    if (!right) {
        return nullptr;
    }
    if (run->needsBlend) {
        std::memcpy(right, run, RRun::byteSize(m_aa));
    } else {
        // Without blending only the top of each stack is ever read.
        std::memcpy(right, run, sizeof(RRun));
        for (int32_t i = 0; i < run->count; i++) {
            right->stack(i)[0] = run->stack(i)[0];
        }
    }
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

void Rasterizer::addStack(RRun* run) {
    int32_t subRow = run->count;
    RColor** stack = run->stack(subRow);
    RColor** first = run->stack(0);
    int depth = 0;
    for (RColor* fill = m_colourTop; fill; fill = fill->listNext) {
        if (depth == m_maxStack) {
            depth--;  // further fills overwrite the last slot
        }
        stack[depth] = fill;
        if (subRow > 0 && (depth >= run->depth[0] || first[depth] != fill)) {
            run->stacksDiffer = 1;
        }
        if (fill->fillType() != FillType::Solid) {
            run->nonSolid = 1;
        }
        depth++;
        if (fill->isOpaque()) {
            break;
        }
        run->needsBlend = 1;
    }
    if (depth == 0) {
        return;
    }
    run->depth[subRow] = uint8_t(depth);
    run->count++;
    if (depth != run->depth[0]) {
        run->stacksDiffer = 1;
    }
}

SpanPixel Rasterizer::evaluate(RColor* fill, uint32_t key, bool forceOpaque) {
    if (fill->fillType() == FillType::Solid) {
        // A solid's lanes are read, never written, while bands are painted:
        // the paint threads' views copy them.
        SpanPixel c = fill->colour;
        if (forceOpaque) {
            c.lane[kLaneAlpha] = (c.lane[kLaneAlpha] & 0xFF00) | 0xFF;
        }
        return c;
    }
    if (fill->cacheKey != key) {
        fill->evaluatePixel(fill, int32_t(key & 0xFFFF));
        if (forceOpaque && fill->fillType() != FillType::Eraser) {
            fill->colour.lane[kLaneAlpha] = (fill->colour.lane[kLaneAlpha] & 0xFF00) | 0xFF;
        }
        fill->cacheKey = key;
    }
    return fill->colour;
}

SpanPixel Rasterizer::runColourAt(RRun* run, int32_t pixelX) {
    uint32_t key = (uint32_t(pixelX) & 0xFFFF) | uint32_t(m_row.y) << 16;
    bool linear = linearLight && m_aa >= 8;
    auto add = [](SpanPixel& sum, SpanPixel c, uint32_t times) {
        for (int k = 0; k < 4; k++) {
            sum.lane[k] = uint16_t(sum.lane[k] + c.lane[k] * times);
        }
    };
    SpanPixel sum{{0, 0, 0, 0}};
    if (!run->needsBlend) {
        if (run->stacksDiffer) {
            for (int32_t i = 0; i < run->count; i++) {
                SpanPixel c = evaluate(run->stack(i)[0], key, true);
                add(sum, linear ? SpanPixel::toLinear(c) : c, 1);
            }
        } else {
            SpanPixel c = evaluate(run->stack(run->count - 1)[0], key, true);
            add(sum, linear ? SpanPixel::toLinear(c) : c, uint32_t(run->count));
        }
        return sum;
    }
    for (int32_t i = run->count - 1; i >= 0; i--) {
        RColor** stack = run->stack(i);
        int depth = run->depth[i];
        SpanPixel c = evaluate(stack[depth - 1], key, false);
        for (int j = depth - 2; j >= 0; j--) {
            SpanPixel upper = evaluate(stack[j], key, false);
            uint32_t inverse = 256 - upper.lane[kLaneAlpha];
            for (int k = 0; k < 4; k++) {
                c.lane[k] = uint16_t(upper.lane[k] + ((c.lane[k] * inverse) >> 8));
            }
        }
        if (linear) {
            c = SpanPixel::toLinear(c);
        }
        if (!run->stacksDiffer) {
            add(sum, c, uint32_t(run->count));
            return sum;
        }
        add(sum, c, 1);
    }
    return sum;
}

SpanPixel Rasterizer::averageOfSubRows(SpanPixel sum) const {
    if (linearLight && m_aa >= 8) {
        return SpanPixel::fromLinear(sum, m_aaShift);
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
    for (int k = 0; k < 4; k++) {
        acc.sum[k] += colour.lane[k] * uint32_t(weight);
    }
}

void Rasterizer::flushPixel(Accumulator& acc) {
    if (acc.x == Accumulator::kNone) {
        return;
    }
    int shift = 2 * m_aaShift;
    if (acc.sum[kLaneAlpha] != 0) {
        SpanPixel sum{
            {uint16_t(acc.sum[0]), uint16_t(acc.sum[1]), uint16_t(acc.sum[2]), uint16_t(acc.sum[3])}};
        SpanPixel colour;
        if (linearLight && m_aa >= 8) {
            colour = SpanPixel::fromLinear(sum, shift);
        } else {
            for (int k = 0; k < 4; k++) {
                colour.lane[k] = uint16_t(acc.sum[k] >> shift);
            }
        }
        writePixel(acc.x, colour);
    } else if (!m_preserveDestination && acc.x >= m_bounds.xmin && acc.x < m_bounds.xmax) {
        writePixel(acc.x, SpanPixel{{0, 0, 0, 0}});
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

void Rasterizer::resolveRow(int32_t pixelRow) {
    setRowDestination(pixelRow);
    int32_t m = m_aa - 1;
    Accumulator acc;
    alignas(16) SpanPixel span[kMaxSpan];
    for (RRun* run = m_runs; run; run = run->next) {
        if (run->count == 0) {
            continue;
        }
        int32_t c = run->x0 >> m_aaShift, a = run->x0 & m;
        int32_t o = run->x1 >> m_aaShift, e = run->x1 & m;
        if (c == o) {
            accumulate(acc, o, runColourAt(run, o), e - a);
            continue;
        }
        if (a > 0) {
            accumulate(acc, c, runColourAt(run, c), m_aa - a);
            c++;
        }
        if (c < o) {
            flushPixel(acc);
            if (run->stacksDiffer || run->count < m_aa) {
                bool blend = run->count < m_aa || run->needsBlend;
                SpanPixel uniform{};
                if (!run->nonSolid) {
                    uniform = averageOfSubRows(runColourAt(run, c));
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
                compositeStack(c, o, run->stack(0), run->depth[0]);
            } else {
                RColor* top = run->stack(0)[0];
                top->paintRun(top, c, o, true);
            }
        }
        if (e > 0) {
            accumulate(acc, o, runColourAt(run, o), e);
        }
    }
    flushPixel(acc);
}
