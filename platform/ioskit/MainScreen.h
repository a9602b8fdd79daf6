// The device's one screen as the screen classes see it: pixel rectangles
// measured from the screen's bottom-left corner, from the device profile's
// main screen and the status bar, which takes the top of the visible area
// while it shows.
#pragma once

#include <cstdint>

namespace ioskit {

// Edges in pixels; a rectangle holds the points with xmin <= x < xmax and
// ymin <= y < ymax.
struct ScreenRect {
    int32_t xmin = 0;
    int32_t xmax = 0;
    int32_t ymin = 0;
    int32_t ymax = 0;
};

struct ScreenRecord {
    ScreenRect bounds;
    // The bounds less the status bar.
    ScreenRect visibleBounds;
    int32_t colorDepth = 32;
};

// The status bar's height in points while it shows.
inline constexpr double kStatusBarHeightPoints = 20;

// The main screen of the installed device profile.
ScreenRecord mainScreenRecord();
// Whether `rect` overlaps the main screen's bounds by more than an edge (an
// empty rectangle overlaps nothing).
bool mainScreenIntersects(const ScreenRect& rect);

}  // namespace ioskit
