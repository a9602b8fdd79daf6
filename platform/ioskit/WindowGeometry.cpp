#include "platform/ioskit/WindowGeometry.h"

#include <algorithm>
#include <cmath>

namespace ioskit {

double fittingWindowScale(int32_t width, int32_t height, int32_t usableWidth, int32_t usableHeight) {
    double chosen = kWindowScales[0];
    for (const double scale : kWindowScales) {
        if (std::lround(width * scale) <= usableWidth && std::lround(height * scale) <= usableHeight)
            chosen = scale;
    }
    return chosen;
}

Letterbox letterbox(int32_t width, int32_t height, int32_t surfaceWidth, int32_t surfaceHeight) {
    if (width <= 0 || height <= 0 || surfaceWidth <= 0 || surfaceHeight <= 0)
        return {0, 0, std::max(surfaceWidth, 0), std::max(surfaceHeight, 0), 1};
    if (width == surfaceWidth && height == surfaceHeight)
        return {0, 0, width, height, 1};
    const double scale = std::min(double(surfaceWidth) / width, double(surfaceHeight) / height);
    const auto shownWidth = std::clamp(int32_t(std::lround(width * scale)), 1, surfaceWidth);
    const auto shownHeight = std::clamp(int32_t(std::lround(height * scale)), 1, surfaceHeight);
    return {(surfaceWidth - shownWidth) / 2, (surfaceHeight - shownHeight) / 2, shownWidth, shownHeight,
            scale};
}

}  // namespace ioskit
