#include "render/software/SubCanvas.h"

#include <algorithm>

namespace {

SRECT viewedArea(const Canvas& parent, const SRECT* rect) {
    if (!rect) {
        return {0, parent.width(), 0, parent.height()};
    }
    SRECT area{std::max(rect->xmin, 0), std::min(rect->xmax, parent.width()), std::max(rect->ymin, 0),
               std::min(rect->ymax, parent.height())};
    if (area.xmax < area.xmin) {
        area.xmax = area.xmin;
    }
    if (area.ymax < area.ymin) {
        area.ymax = area.ymin;
    }
    return area;
}

}  // namespace

SubCanvas::SubCanvas(Canvas& parent, const SRECT* rect)
    : Canvas(parent.globalsLock(), viewedArea(parent, rect).xmax - viewedArea(parent, rect).xmin,
             viewedArea(parent, rect).ymax - viewedArea(parent, rect).ymin, parent.pixelFormat(), kFlags),
      m_parent(parent),
      m_area(viewedArea(parent, rect)),
      m_holdsParentLock(parent.lock(nullptr, 0)) {}

SubCanvas::~SubCanvas() {
    if (m_holdsParentLock) {
        m_parent.unlock(0);
    }
}

bool SubCanvas::lockPixels() {
    uint8_t* parentBits = m_parent.bits();
    if (!parentBits) {
        // Without the parent's pixels there is nothing to view: the lock
        // fails rather than hand out an address near null.
        setPixels(nullptr, m_parent.rowBytes());
        return false;
    }
    int32_t bytesPerPixel = canvasBitsPerPixel(pixelFormat()) / 8;
    setPixels(parentBits + int64_t(m_area.ymin) * m_parent.rowBytes() + int64_t(m_area.xmin) * bytesPerPixel,
              m_parent.rowBytes());
    return true;
}
