// Gradient descriptions from (ratio, 0xAARRGGBB) pairs, for the renderer's
// tests and benchmarks.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "render/software/GradientRamp.h"

inline GradientDescription gradientStops(std::initializer_list<std::pair<uint8_t, uint32_t>> stops) {
    GradientDescription description{};
    for (auto [ratio, colour] : stops) {
        if (description.count == GradientDescription::kMaxStops) {
            break;
        }
        description.ratios[description.count] = ratio;
        description.colours[description.count] = colour;
        description.count++;
    }
    return description;
}
