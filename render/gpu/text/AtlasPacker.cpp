#include "render/gpu/text/AtlasPacker.h"

#include <algorithm>
#include <cstddef>

namespace {

// Free space narrower than this is not worth keeping.
constexpr int32_t kMinFreeSide = 8;

}  // namespace

void AtlasPacker::reset(int32_t width, int32_t height) {
    m_free.clear();
    m_usedBounds = SRECT{0, 0, 0, 0};
    m_pageWidth = width;
    insert(0, 0, width, height);
}

void AtlasPacker::insert(int32_t x, int32_t y, int32_t width, int32_t height) {
    const int32_t area = width * height;
    const auto at = std::find_if(m_free.begin(), m_free.end(), [area](const FreeRect& r) { return r.area < area; });
    m_free.insert(at, FreeRect{x, y, width, height, area});
}

bool AtlasPacker::allocate(int32_t w, int32_t h, SRECT& out) {
    const int32_t wanted = w * h;
    std::ptrdiff_t chosen = -1;
    for (size_t i = 0; i < m_free.size() && m_free[i].area >= wanted; ++i) {
        if (m_free[i].width >= w && m_free[i].height >= h)
            chosen = ptrdiff_t(i);
    }
    if (chosen < 0)
        return false;
    FreeRect rect = m_free[size_t(chosen)];
    m_free.erase(m_free.begin() + chosen);
    split(rect, w, h);
    split(rect, w, h);
    out = SRECT{rect.x, rect.x + w, rect.y, rect.y + h};
    m_usedBounds.xmin = std::min(m_usedBounds.xmin, out.xmin);
    m_usedBounds.ymin = std::min(m_usedBounds.ymin, out.ymin);
    m_usedBounds.xmax = std::max(m_usedBounds.xmax, out.xmax);
    m_usedBounds.ymax = std::max(m_usedBounds.ymax, out.ymax);
    return true;
}

void AtlasPacker::split(FreeRect& rect, int32_t w, int32_t h) {
    const int32_t dw = rect.width - w;
    const int32_t dh = rect.height - h;
    const bool fullWidthRow = rect.width == m_pageWidth && dh >= kMinFreeSide;
    if (int64_t(dw) * rect.height > int64_t(dh) * rect.width && !fullWidthRow) {
        if (dw >= kMinFreeSide)
            insert(rect.x + w, rect.y, dw, rect.height);
        rect.width = w;
    } else {
        if (dh >= kMinFreeSide)
            insert(rect.x, rect.y + h, rect.width, dh);
        rect.height = h;
    }
    rect.area = rect.width * rect.height;
}

void AtlasPacker::prune() {
    const SRECT& used = m_usedBounds;
    m_free.erase(std::remove_if(m_free.begin(), m_free.end(),
                                [&used](const FreeRect& r) {
                                    return r.x + r.width >= used.xmax || r.y + r.height >= used.ymax;
                                }),
                 m_free.end());
}
