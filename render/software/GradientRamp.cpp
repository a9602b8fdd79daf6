#include "render/software/GradientRamp.h"

#include <algorithm>
#include <cmath>

#include "render/software/SrgbCurve.h"

namespace {

float decodeSrgbFloat(float x) {
    return x <= 0.04045f ? x / 12.92f : std::pow((x + 0.055f) / 1.055f, 2.4f);
}

float encodeSrgbFloat(float x) {
    return x <= 0.003130805f ? x * 12.92f : 1.055f * std::pow(x, 1.0f / 2.4f) - 0.055f;
}

template <typename Convert>
uint32_t convertColourBytes(uint32_t colour, Convert convert) {
    uint32_t result = colour & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        double value = convert(double((colour >> shift) & 255) / 255.0);
        result |= uint32_t(std::clamp(int(value * 255.0), 0, 255)) << shift;
    }
    return result;
}

// Walks the stops for entries 0..256, one interval advance per entry, and
// hands each entry its two colours and weights. Stop colours come through
// `load`, so that linear light converts them once.
template <typename Colour, typename Load, typename Emit>
void walkStops(const GradientDescription& description, Load load, Emit emit) {
    int count = std::clamp<int>(description.count, 1, GradientDescription::kMaxStops);
    Colour current = load(0);
    Colour next = current;
    int left = 0;
    int right = description.ratios[0];
    int stop = 1;
    for (int j = 0; j < kRampEntries; j++) {
        if (j > right) {
            current = next;
            int previous = right;
            if (stop < count) {
                right = description.ratios[stop];
                next = load(stop);
                stop++;
            } else {
                right = 256;
            }
            left = previous;
        }
        emit(j, current, next, left, right);
    }
}

}  // namespace

void gradientFromArrays(GradientDescription& description, int count, const uint8_t* ratios,
                        const uint32_t* colours, const double* alphas) {
    count = std::clamp(count, 0, int(GradientDescription::kMaxStops));
    description.count = uint8_t(count);
    for (int i = 0; i < count; i++) {
        description.ratios[i] = ratios[i];
        int alpha = std::clamp(int(alphas[i] / 100.0 * 255.0), 0, 255);
        description.colours[i] = (colours[i] & 0xFFFFFFu) | uint32_t(alpha) << 24;
    }
}

uint32_t srgbToLinear(uint32_t colour) {
    return convertColourBytes(colour, srgb::decode);
}

uint32_t linearToSrgb(uint32_t colour) {
    return convertColourBytes(colour, srgb::encode);
}

void buildGradientRamp(const GradientDescription& description, uint32_t* ramp, uint8_t interpolation) {
    if (!ramp) {
        return;
    }
    bool linearRgb = (interpolation & kInterpolationMask) == kInterpolationLinearRgb;
    auto load = [&](int stop) {
        uint32_t colour = description.colours[stop];
        return linearRgb ? srgbToLinear(colour) : colour;
    };
    walkStops<uint32_t>(description, load, [&](int j, uint32_t current, uint32_t next, int left, int right) {
        uint32_t entry = current;
        if (right > left) {
            entry = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                int c = int((current >> shift) & 255);
                int n = int((next >> shift) & 255);
                entry |= uint32_t((c * (right - j) + n * (j - left)) / (right - left)) << shift;
            }
        }
        if (linearRgb) {
            entry = linearToSrgb(entry);
        }
        uint32_t alpha = entry >> 24;
        if (alpha == 0) {
            entry = 0;
        } else if (alpha != 255) {
            uint32_t premultiplied = entry & 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                premultiplied |= ((((entry >> shift) & 255) * (alpha + 1)) >> 8) << shift;
            }
            entry = premultiplied;
        }
        ramp[j] = entry;
    });
}

void buildGradientRampFloat(const GradientDescription& description, float (*ramp)[4], uint8_t interpolation) {
    if (!ramp) {
        return;
    }
    bool linearRgb = (interpolation & kInterpolationMask) == kInterpolationLinearRgb;
    struct FloatColour {
        float channel[4];  // red, green, blue, alpha
    };
    auto load = [&](int stop) {
        uint32_t colour = description.colours[stop];
        FloatColour result{{float((colour >> 16) & 255), float((colour >> 8) & 255), float(colour & 255),
                            float(colour >> 24)}};
        if (linearRgb) {
            for (int k = 0; k < 3; k++) {
                result.channel[k] = decodeSrgbFloat(result.channel[k] / 255.0f) * 255.0f;
            }
        }
        return result;
    };
    walkStops<FloatColour>(
        description, load,
        [&](int j, const FloatColour& current, const FloatColour& next, int left, int right) {
            float* entry = ramp[j];
            for (int k = 0; k < 4; k++) {
                entry[k] = right > left
                               ? (current.channel[k] * float(right - j) + next.channel[k] * float(j - left)) /
                                     float(right - left)
                               : current.channel[k];
            }
            if (linearRgb) {
                for (int k = 0; k < 3; k++) {
                    entry[k] = encodeSrgbFloat(entry[k] / 255.0f) * 255.0f;
                }
            }
            float alpha = entry[3];
            if (alpha >= 255.0f) {
                return;
            }
            for (int k = 0; k < 3; k++) {
                entry[k] = alpha == 0.0f ? 0.0f : (alpha + 1.0f) * entry[k] * 0.00392156862745098f;
            }
        });
}
