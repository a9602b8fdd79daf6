// Painting a run under a stack of fills, bottom-up, and the span write that
// honours a preserved destination.
#include <algorithm>

#include "render/software/Rasterizer.h"

void Rasterizer::writeSpan(int32_t x0, int32_t x1, const SpanPixel* pixels) {
    if (!m_preserveDestination) {
        m_writeRun(m_row, x0, x1, pixels, false);
        return;
    }
    alignas(16) SpanPixel destination[kMaxSpan];
    m_readRun(m_row, x0, x1, destination);
    compositeSpanOver(pixels, destination, x1 - x0);
    m_writeRun(m_row, x0, x1, destination, false);
}

void Rasterizer::compositeStack(int32_t x0, int32_t x1, RColor* const* fills, int count) {
    if (count <= 0) {
        return;
    }
    alignas(16) SpanPixel buffer[kMaxSpan];
    RColor* bottom = fills[count - 1];
    for (int32_t x = x0; x < x1; x += kMaxSpan) {
        int32_t end = std::min(x1, x + kMaxSpan);
        int32_t n = end - x;
        int remaining;  // fills still to composite over the buffer, from the bottom
        if (!bottom->isOpaque()) {
            if (bottom->fillType() == FillType::Eraser) {
                std::fill(buffer, buffer + n, SpanPixel{{0, 0, 0, 0}});
            } else {
                m_readRun(m_row, x, end, buffer);
            }
            remaining = count;
        } else if (bottom->fillType() != FillType::Solid) {
            bottom->compositeSpan(bottom, x, end, buffer);
            remaining = count - 1;
        } else {
            // An opaque solid bottom merges with the solids right above it
            // into one colour before any per-pixel work.
            SpanPixel merged = bottom->colour;
            remaining = count - 1;
            while (remaining > 0 && fills[remaining - 1]->fillType() == FillType::Solid) {
                const SpanPixel& upper = fills[remaining - 1]->colour;
                uint32_t inverse = 256 - upper.lane[kLaneAlpha];
                for (int k = 0; k < 4; k++) {
                    merged.lane[k] = uint16_t(upper.lane[k] + ((merged.lane[k] * inverse) >> 8));
                }
                remaining--;
            }
            std::fill(buffer, buffer + n, merged);
        }
        for (int j = remaining - 1; j >= 0; j--) {
            fills[j]->compositeSpan(fills[j], x, end, buffer);
        }
        m_writeRun(m_row, x, end, buffer, false);
    }
}
