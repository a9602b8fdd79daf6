#include "platform/ios/player/CTViewTransform.h"

ioskit::Point CTViewTransform::inverseMap(float x, float y) const {
    const float determinant = a * d - b * c;
    if (determinant == 0)
        return {x, y};
    const float dx = x - tx;
    const float dy = y - ty;
    return {(d * dx - c * dy) / determinant, (a * dy - b * dx) / determinant};
}
