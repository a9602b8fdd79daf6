#include "render/software/GlyphGamma.h"

#include <cmath>

namespace {

// Coverages at which the curves are pinned; between them they run straight.
constexpr int kCurveSamples = 6;
constexpr int kCurveCoverage[kCurveSamples] = {0, 32, 64, 128, 192, 255};
constexpr uint8_t kCurveValue[7][kCurveSamples] = {
    {0, 18, 38, 82, 138, 255},  {0, 20, 42, 90, 149, 255},  {0, 29, 59, 120, 183, 255},
    {0, 39, 73, 136, 197, 255}, {0, 47, 82, 145, 202, 255}, {0, 55, 92, 154, 207, 255},
    {0, 65, 103, 162, 212, 255},
};

uint8_t powerTable(int i, double exponent) {
    return uint8_t(std::lround(255.0 * std::pow(i / 255.0, exponent)));
}

GlyphGammaTables buildGammaTables() {
    GlyphGammaTables tables{};
    for (int i = 0; i < 256; i++) {
        tables.decode[i] = powerTable(i, 1.8);
        tables.encodeAndCurves[0][i] = powerTable(i, 1.0 / 1.8);
    }
    for (int c = 0; c < 7; c++) {
        for (int s = 0; s + 1 < kCurveSamples; s++) {
            const int from = kCurveCoverage[s];
            const int to = kCurveCoverage[s + 1];
            for (int i = from; i <= to; i++) {
                const int rise = kCurveValue[c][s + 1] - kCurveValue[c][s];
                tables.encodeAndCurves[c + 1][i] =
                    uint8_t(kCurveValue[c][s] + (rise * (i - from) + (to - from) / 2) / (to - from));
            }
        }
    }
    return tables;
}

}  // namespace

const GlyphGammaTables& glyphGamma() {
    static const GlyphGammaTables tables = buildGammaTables();
    return tables;
}

uint8_t textColourClass(uint32_t colour) {
    const int32_t luminance =
        3 * int32_t(colour >> 16 & 255) + 6 * int32_t(colour >> 8 & 255) + int32_t(colour & 255);
    if (luminance < 255)
        return 1;
    if (luminance <= 764)
        return 2;
    if (luminance < 1275)
        return 3;
    if (luminance < 1530)
        return 4;
    if (luminance < 1785)
        return 5;
    return luminance < 2040 ? 6 : 7;
}
