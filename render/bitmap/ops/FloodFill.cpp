// The scanline seed fill: segments of a row already filled, each with the
// direction of the row still to look at. A segment popped fills the runs of
// the next row that touch it and pushes the runs' own continuation, plus the
// parts that stick out past the segment's ends back the other way (the
// region may leak around a corner).
#include <memory>

#include "display/geometry/ColorAlpha.h"
#include "render/bitmap/ops/BitmapPixelOps.h"

namespace {

struct FillSegment {
    int32_t y;
    int32_t xl;
    int32_t xr;
    int32_t dy;
};

class SegmentStack {
public:
    explicit SegmentStack(int32_t height)
        : m_segments(new FillSegment[kFloodFillSegments]), m_height(height) {}

    // Only segments whose next row lies in the bitmap are kept. A push past
    // the block's room marks the stack overflowed and is dropped.
    void push(int32_t y, int32_t xl, int32_t xr, int32_t dy) {
        if (y + dy < 0 || y + dy >= m_height) {
            return;
        }
        if (m_count > kFloodFillSegments - 2) {
            m_overflowed = true;
            return;
        }
        m_segments[m_count++] = {y, xl, xr, dy};
    }
    bool pop(FillSegment& out) {
        if (m_count == 0 || m_overflowed) {
            return false;
        }
        out = m_segments[--m_count];
        return true;
    }

private:
    std::unique_ptr<FillSegment[]> m_segments;
    int32_t m_height;
    int32_t m_count = 0;
    bool m_overflowed = false;
};

}  // namespace

SRECT floodFill(const BitmapPixels& bitmap, int32_t x, int32_t y, uint32_t color) {
    SRECT changed = SRECT::empty();
    if (!bitmap.hasPixels() || !bitmap.contains(x, y)) {
        return changed;
    }
    const uint32_t fill = bitmap.storedOf(color);
    const uint32_t seed = bitmap.at(x, y);
    if (seed == fill) {
        return changed;
    }
    auto fillable = [&](int32_t px, int32_t row) {
        return px >= 0 && px < bitmap.width && bitmap.at(px, row) == seed;
    };
    auto paint = [&](int32_t px, int32_t row) {
        bitmap.at(px, row) = fill;
        srectUnionPoint(changed, {px, row});
    };
    SegmentStack stack(bitmap.height);
    stack.push(y - 1, x, x, 1);
    FillSegment segment;
    while (stack.pop(segment)) {
        const int32_t row = segment.y + segment.dy;
        int32_t px = segment.xl;
        while (fillable(px, row)) {
            paint(px, row);
            px--;
        }
        int32_t left;
        if (px < segment.xl) {
            left = px + 1;
            stack.push(row, left, segment.xl, -segment.dy);
            px = segment.xl + 1;
        } else {
            // The segment's left end is not in the region: look right for
            // the first run that is.
            for (px++; px <= segment.xr && !fillable(px, row); px++) {
            }
            if (px > segment.xr) {
                continue;
            }
            left = px;
        }
        // A run that starts at the segment's left end is filled rightwards
        // even when the segment is that one pixel.
        do {
            while (fillable(px, row)) {
                paint(px, row);
                px++;
            }
            stack.push(row, left, px - 1, segment.dy);
            if (px > segment.xr + 1) {
                stack.push(row, segment.xr + 1, px - 1, -segment.dy);
            }
            for (px++; px <= segment.xr && !fillable(px, row); px++) {
            }
            left = px;
        } while (px <= segment.xr);
    }
    if (!changed.isEmpty()) {
        // The union of pixel corners: make the far sides exclusive.
        changed.xmax++;
        changed.ymax++;
    }
    return changed;
}
