#include "platform/ios/shell/CTViewRotationContext.h"

#include <cmath>

#include "platform/ioskit/ApplicationState.h"

namespace {

// The height a status bar frame takes once turned by its own orientation's
// angle: a quarter turn shows its width.
float turnedHeight(const CTViewRect& frame, int32_t orientation) {
    const int32_t angle = CTViewRotationContext::angleOf(orientation);
    return angle == 90 || angle == 270 ? std::fabs(frame.width) : std::fabs(frame.height);
}

}  // namespace

CTViewRotationContext::CTViewRotationContext(const CTViewRect& bounds, int32_t beforeOrientation,
                                             int32_t afterOrientation, const CTViewRect& beforeStatusBarFrame,
                                             const CTViewRect& afterStatusBarFrame)
    : m_beforeOrientation(beforeOrientation),
      m_afterOrientation(afterOrientation),
      m_rotationDelta(angleOf(afterOrientation) - angleOf(beforeOrientation)),
      m_rotationTime(0),
      m_newBounds(bounds) {
    switch (m_rotationDelta) {
        case 90:
        case -90:
        case 270:
        case -270: {
            m_rotationTime = ioskit::kStatusBarOrientationAnimationDuration;
            const float beforeHeight = turnedHeight(beforeStatusBarFrame, beforeOrientation);
            const float afterHeight = turnedHeight(afterStatusBarFrame, afterOrientation);
            m_newBounds.width = bounds.height + beforeHeight;
            m_newBounds.height = bounds.width - afterHeight;
            break;
        }
        case 180:
        case -180:
            m_rotationTime = 2 * ioskit::kStatusBarOrientationAnimationDuration;
            break;
        default:
            break;
    }
}

int32_t CTViewRotationContext::angleOf(int32_t orientation) {
    switch (orientation) {
        case 2:
            return 180;
        case 3:
            return 90;
        case 4:
            return 270;
        default:
            return 0;
    }
}
