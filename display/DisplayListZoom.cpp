// Zooming into the content: the four view operations a debugger's zoom
// commands drive. A zoom only changes the part of the content shown; the
// stage's own size stays.
#include <algorithm>
#include <cstdint>

#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "player/CorePlayer.h"
#include "player/view/View.h"

namespace {

constexpr int32_t kZoomLayoutRedraw = 2;

// A 16.16 factor times a size, rounded, in 64 bits and saturated: a large
// view times a large factor does not wrap.
int32_t scaleByFixed(int32_t size, int32_t factor) {
    const int64_t scaled = (int64_t(size) * factor + 0x8000) >> 16;
    return int32_t(std::clamp<int64_t>(scaled, 0, INT32_MAX));
}

// Moves [low, high) back inside [min, max) when it overhangs one side, the
// low side first.
void shiftInside(int32_t& low, int32_t& high, int32_t min, int32_t max) {
    if (low < min) {
        high += min - low;
        low = min;
    } else if (high > max) {
        low -= high - max;
        high = max;
    }
}

}  // namespace

void DisplayList::zoomBy(int32_t factor, const SPOINT* viewPoint) {
    if (m_player == nullptr || m_player->isPaused() || m_view == nullptr)
        return;
    SRECT bounds;
    m_view->getViewBounds(bounds);
    if (bounds.isEmpty())
        return;
    MATRIX inverse;
    if (m_displayMatrix.invert(inverse, m_displayMatrix.form()) == 0)
        return;
    // The display matrix maps onto sub-pixels: view pixels are scaled first.
    const int32_t subPixels = std::max(m_camera.factor, 1);
    const SRECT device{bounds.xmin * subPixels, bounds.xmax * subPixels, bounds.ymin * subPixels,
                       bounds.ymax * subPixels};
    SRECT visible;
    inverse.transformRect(device, visible);
    SPOINT centre{(visible.xmin / 2) + (visible.xmax / 2), (visible.ymin / 2) + (visible.ymax / 2)};
    if (viewPoint != nullptr)
        inverse.transformPoint(SPOINT{viewPoint->x * subPixels, viewPoint->y * subPixels}, centre);
    zoomToRect(scaleByFixed(visible.xmax - visible.xmin, factor),
               scaleByFixed(visible.ymax - visible.ymin, factor), centre);
}

void DisplayList::zoomToRect(int32_t width, int32_t height, SPOINT centre) {
    if (m_player == nullptr || m_player->isPaused())
        return;
    ScriptPlayer* root = m_player->rootPlayer();
    if (root == nullptr || root->stageRect().isEmpty())
        return;
    if ((m_layoutFlags & StageCamera::kScaleModeMask) == StageCamera::kNoScale)
        m_layoutFlags = (m_layoutFlags & ~StageCamera::kScaleModeMask) | StageCamera::kShowAll;
    const SRECT& content = root->stageRect();
    if (m_view != nullptr) {
        // One view pixel never shows fewer than twenty twips.
        SRECT bounds;
        m_view->getViewBounds(bounds);
        if (!bounds.isEmpty()) {
            width = std::max(width, bounds.xmax - bounds.xmin);
            height = std::max(height, bounds.ymax - bounds.ymin);
        }
    }
    SRECT shown{int32_t(centre.x - width / 2), 0, int32_t(centre.y - height / 2), 0};
    shown.xmax = int32_t(std::min<int64_t>(int64_t(shown.xmin) + width, INT32_MAX));
    shown.ymax = int32_t(std::min<int64_t>(int64_t(shown.ymin) + height, INT32_MAX));
    shiftInside(shown.xmin, shown.xmax, content.xmin, content.xmax);
    shiftInside(shown.ymin, shown.ymax, content.ymin, content.ymax);
    srectIntersect(shown, shown, content);
    const bool whole = !shown.isEmpty() && shown.xmin <= content.xmin && shown.xmax >= content.xmax &&
                       shown.ymin <= content.ymin && shown.ymax >= content.ymax;
    if (shown.isEmpty() || shown.xmin >= shown.xmax || shown.ymin >= shown.ymax || whole) {
        zoomHome();
        return;
    }
    m_zoomRect = shown;
    if (m_view != nullptr)
        m_view->updateLayout(kZoomLayoutRedraw);
}

void DisplayList::zoomHome() {
    if (m_player == nullptr || m_player->isPaused())
        return;
    if ((m_layoutFlags & StageCamera::kScaleModeMask) == StageCamera::kNoScale)
        m_layoutFlags = (m_layoutFlags & ~StageCamera::kScaleModeMask) | StageCamera::kShowAll;
    m_zoomRect.setEmpty();
    if (m_view != nullptr)
        m_view->updateLayout(kZoomLayoutRedraw);
}

void DisplayList::zoom100() {
    if (m_player == nullptr || m_player->isPaused())
        return;
    m_zoomRect.setEmpty();
    m_layoutFlags = (m_layoutFlags & ~StageCamera::kScaleModeMask) | StageCamera::kNoScale;
    if (m_view != nullptr)
        m_view->updateLayout(kZoomLayoutRedraw);
}
