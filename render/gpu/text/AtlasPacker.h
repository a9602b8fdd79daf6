// AtlasPacker: the guillotine packer of one glyph atlas page. Free
// rectangles are kept largest first; an allocation takes the smallest one
// that fits and cuts it twice, so that the rectangle handed out is exactly
// the size asked for. Full-width free space with room for another row is
// cut horizontally, so glyphs stack in rows down the page; slivers under
// 8 pixels are dropped.
#pragma once

#include <cstdint>
#include <vector>

#include "display/geometry/Rect.h"

class AtlasPacker {
public:
    struct FreeRect {
        int32_t x, y, width, height, area;
    };

    // An empty page of the size: one free rectangle over all of it.
    void reset(int32_t width, int32_t height);
    // A w × h rectangle of the page, or false when none fits.
    bool allocate(int32_t w, int32_t h, SRECT& out);
    // Drops free rectangles reaching the right or bottom edge of the used
    // bounds, so that later glyphs stay inside a texture made at that size.
    void prune();

    // The union of everything handed out, always from the origin.
    const SRECT& usedBounds() const { return m_usedBounds; }
    int32_t usedWidth() const { return m_usedBounds.xmax; }
    int32_t usedHeight() const { return m_usedBounds.ymax; }
    const std::vector<FreeRect>& freeRects() const { return m_free; }

private:
    // After every rectangle of equal area.
    void insert(int32_t x, int32_t y, int32_t width, int32_t height);
    void split(FreeRect& rect, int32_t w, int32_t h);

    std::vector<FreeRect> m_free;
    SRECT m_usedBounds{0, 0, 0, 0};
    int32_t m_pageWidth = 0;
};
