// Comparisons of times read from CorePlayer::getTimeMs. That clock wraps to
// 0 after 2^31 ms (about 24.8 days), and the frame clock, a double, runs on
// past the wrap; so two times are compared by their distance on the 31-bit
// circle, never by their raw values, and frames keep coming across the wrap.
#pragma once

#include <cmath>
#include <cstdint>

namespace frameclock {

// `later` - `earlier` on the 31-bit circle, in [-2^30, 2^30).
inline int32_t difference(int64_t later, int64_t earlier) {
    constexpr int64_t kWrap = int64_t(1) << 31;
    int64_t delta = (later - earlier) % kWrap;
    if (delta < 0)
        delta += kWrap;
    return int32_t(delta >= kWrap / 2 ? delta - kWrap : delta);
}

// The same with a frame-clock double, rounded as the frame step rounds it.
inline int32_t difference(int32_t later, double earlier) {
    return difference(int64_t(later), int64_t(std::lrint(earlier)));
}

}  // namespace frameclock
