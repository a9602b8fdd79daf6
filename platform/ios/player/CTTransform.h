// CTTransform: a snapshot of two touches of a transform gesture: how far
// they turned, spread and moved together since they landed. The values are
// taken from the touches' points when the snapshot is made, so a snapshot
// never looks at its touches again (they may be gone by the next update).
#pragma once

#include "platform/ioskit/Touch.h"

class CTTouchInfo;

class CTTransform {
public:
    // The identity: no rotation, scale 1, no translation.
    CTTransform() = default;
    // `viewHeight` flips the points for the angles (view y grows downwards).
    CTTransform(const CTTouchInfo& info0, const CTTouchInfo& info1, float viewHeight);

    // Degrees.
    float rotation() const { return m_rotation; }
    // Current over initial distance of the touches.
    float scale() const { return m_scale; }
    ioskit::Point translation() const { return m_translation; }
    // Current minus initial distance.
    float zoomDistance() const { return m_zoomDistance; }
    float absoluteTranslation() const { return m_absoluteTranslation; }

    // The angle in degrees of the line from `p1` through the midpoint of the
    // two points, in the flipped frame of a view `viewHeight` high.
    static float angleOfLine(ioskit::Point p1, ioskit::Point p2, float viewHeight);

private:
    float m_rotation = 0;
    float m_scale = 1;
    ioskit::Point m_translation;
    float m_zoomDistance = 0;
    float m_absoluteTranslation = 0;
};
