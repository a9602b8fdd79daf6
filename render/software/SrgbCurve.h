// The sRGB transfer curve, both ways, on channel values from 0 to 1: linear
// RGB gradients and linear blending convert through it.
#pragma once

#include <cmath>

namespace srgb {

inline double decode(double x) {
    return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
}

inline double encode(double x) {
    return x <= 0.003130805 ? x * 12.92 : 1.055 * std::pow(x, 1.0 / 2.4) - 0.055;
}

}  // namespace srgb
