// CTViewRotationContext: the numbers of one turn of the root view from one
// interface orientation to another: the angle it turns, how long the turn
// takes and the bounds the view has after it (a quarter turn swaps the
// axes, less the status bar's heights). The desktop turns its window by
// resizing it, so the view takes the bounds and no rotating transform.
#pragma once

#include <cstdint>

#include "platform/ios/player/CTStageView.h"

class CTViewRotationContext {
public:
    // The status bar's frames before and after, in the view's turned
    // coordinates (empty from system 7.0 on, where the bar overlays).
    CTViewRotationContext(const CTViewRect& bounds, int32_t beforeOrientation, int32_t afterOrientation,
                          const CTViewRect& beforeStatusBarFrame, const CTViewRect& afterStatusBarFrame);

    int32_t beforeOrientation() const { return m_beforeOrientation; }
    int32_t afterOrientation() const { return m_afterOrientation; }
    // Degrees, from the angle of the orientation before to the one after.
    int32_t rotationDelta() const { return m_rotationDelta; }
    // Seconds: the status bar's quarter turn for a quarter, twice that for
    // a half, nothing for none.
    double rotationTime() const { return m_rotationTime; }
    const CTViewRect& newBounds() const { return m_newBounds; }

    // The angle of an interface orientation: 1 0°, 2 180°, 3 90°, 4 270°,
    // others 0°.
    static int32_t angleOf(int32_t orientation);

private:
    int32_t m_beforeOrientation;
    int32_t m_afterOrientation;
    int32_t m_rotationDelta;
    double m_rotationTime;
    CTViewRect m_newBounds;
};
