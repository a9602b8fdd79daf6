#include "platform/ios/player/CTTransform.h"

#include <cmath>

#include "platform/ios/player/CTTouchInfo.h"

namespace {

// 180 over the platform's pi, as the recognizer has always turned radians
// into degrees.
constexpr double kDegreesPerRadian = 57.29577951471995;

float distanceOf(ioskit::Point a, ioskit::Point b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The two touches' moves along one axis: the further one in the first
// touch's direction.
float jointMove(float d0, float d1) {
    return d0 < 0 ? std::fmin(d0, d1) : std::fmax(d0, d1);
}

}  // namespace

float CTTransform::angleOfLine(ioskit::Point p1, ioskit::Point p2, float viewHeight) {
    const double y1 = double(viewHeight) - p1.y;
    const double y2 = double(viewHeight) - p2.y;
    const double mx = (double(p1.x) + double(p2.x)) / 2;
    const double my = (y1 + y2) / 2;
    return float(std::atan2(double(p1.x) - mx, y1 - my) * kDegreesPerRadian);
}

CTTransform::CTTransform(const CTTouchInfo& info0, const CTTouchInfo& info1, float viewHeight) {
    const ioskit::Point i0 = info0.initialPoint(), i1 = info1.initialPoint();
    const ioskit::Point c0 = info0.currentPoint(), c1 = info1.currentPoint();
    m_rotation = angleOfLine(c0, c1, viewHeight) - angleOfLine(i0, i1, viewHeight);
    const float d0 = distanceOf(i0, i1);
    const float d1 = distanceOf(c0, c1);
    m_scale = d1 / d0;
    m_zoomDistance = d1 - d0;
    m_translation.x = jointMove(c0.x - i0.x, c1.x - i1.x);
    m_translation.y = jointMove(c0.y - i0.y, c1.y - i1.y);
    m_absoluteTranslation = std::sqrt(m_translation.x * m_translation.x + m_translation.y * m_translation.y);
}
