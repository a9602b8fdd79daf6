// A view's affine transform in its superview, as the keyboard scroll moves
// the stage view.
#pragma once

#include "platform/ioskit/Touch.h"

// (x, y) shows at (a·x + c·y + tx, b·x + d·y + ty).
struct CTViewTransform {
    float a = 1;
    float b = 0;
    float c = 0;
    float d = 1;
    float tx = 0;
    float ty = 0;
    bool operator==(const CTViewTransform&) const = default;
    // The view's point that shows at (x, y); the point itself for a
    // transform that flattens the view.
    ioskit::Point inverseMap(float x, float y) const;
};
