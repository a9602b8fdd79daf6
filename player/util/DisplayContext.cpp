#include "player/util/DisplayContext.h"

#include <cstdint>

#include "display/geometry/FixedPoint.h"

DisplayContext::DisplayContext(DisplayContextView* view)
    : m_view(view), m_lock(new DisplayGPULock(this)) {}

DisplayContext::~DisplayContext() {
    delete m_lock;
}

void DisplayContext::setFlags(bool forceResize, bool secondFlag) {
    m_forceResize = forceResize;
    m_secondFlag = secondFlag;
}

int DisplayContext::needsResize(int32_t width, int32_t height) const {
    return m_forceResize || width != m_width || height != m_height ? 1 : 0;
}

int DisplayContext::computeLayout(SRECT* stage, SRECT* content, SRECT* bars, int32_t* viewSize) const {
    int32_t viewWidth = m_width;
    int32_t viewHeight = m_height;
    const bool fullScreen = m_view->isFullScreen();
    if (fullScreen)
        m_view->getStageViewPixelSize(&viewWidth, &viewHeight);
    if (viewSize != nullptr) {
        viewSize[0] = viewWidth;
        viewSize[1] = viewHeight;
    }
    const SRECT stageRect = m_view->stageRect();
    const int64_t stageWidth = stageRect.isEmpty() ? 0 : int64_t(stageRect.xmax) - stageRect.xmin;
    const int64_t stageHeight = stageRect.isEmpty() ? 0 : int64_t(stageRect.ymax) - stageRect.ymin;
    // A stage without area has no aspect to keep: it is laid out like none.
    if (!fullScreen || stageWidth <= 0 || stageHeight <= 0 || stageWidth > INT32_MAX ||
        stageHeight > INT32_MAX) {
        *stage = *content = {0, viewWidth, 0, viewHeight};
        return 0;
    }

    *stage = {0, int32_t(stageWidth), 0, int32_t(stageHeight)};
    const float widthScale = float(viewWidth) / float(stageWidth);
    const float heightScale = float(viewHeight) / float(stageHeight);
    SRECT before;
    SRECT after;
    if (widthScale >= heightScale) {
        // Full height; bars left and right.
        const int32_t fitted = roundToInt32(float(stageWidth) * heightScale);
        const int32_t left = (viewWidth - fitted) / 2;
        *content = {left, left + fitted, 0, viewHeight};
        before = {0, left, 0, viewHeight};
        after = {left + fitted, viewWidth, 0, viewHeight};
    } else {
        // Full width; bars above and below.
        const int32_t fitted = roundToInt32(float(stageHeight) * widthScale);
        const int32_t top = (viewHeight - fitted) / 2;
        *content = {0, viewWidth, top, top + fitted};
        before = {0, viewWidth, 0, top};
        after = {0, viewWidth, top + fitted, viewHeight};
    }
    if (bars == nullptr)
        return 0;
    int count = 0;
    for (const SRECT& bar : {before, after}) {
        if (bar.xmin < bar.xmax && bar.ymin < bar.ymax)
            bars[count++] = bar;
    }
    return count;
}
