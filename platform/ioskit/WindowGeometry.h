// The arithmetic of the window's size and of where frames land in it: the
// scale a window opens at by default, and the letterbox that keeps the
// screen's aspect when the window is larger than the screen's own size (full
// screen).
#pragma once

#include <cstdint>

namespace ioskit {

// The window scales a window may open at without being asked, smallest
// first.
inline constexpr double kWindowScales[] = {1, 1.5, 2};

// The largest of kWindowScales whose window of width by height screen
// points fits inside usableWidth by usableHeight pixels (the desktop less
// its panels); the smallest when none fits or nothing is known (0).
double fittingWindowScale(int32_t width, int32_t height, int32_t usableWidth, int32_t usableHeight);

// Where a screen of width by height pixels shows in a surface of
// surfaceWidth by surfaceHeight pixels: scaled by `scale` to the largest
// size with its aspect that fits, centred; the rest is backdrop.
struct Letterbox {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    double scale = 1;
    bool operator==(const Letterbox&) const = default;
};
Letterbox letterbox(int32_t width, int32_t height, int32_t surfaceWidth, int32_t surfaceHeight);

}  // namespace ioskit
