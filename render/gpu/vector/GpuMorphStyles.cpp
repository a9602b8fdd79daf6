#include "render/gpu/vector/GpuMorphStyles.h"

#include <algorithm>
#include <cmath>

int32_t morphStep(float ratio) {
    return int32_t(ratio * 65536.0f);
}

uint32_t interpolateColour(uint32_t start, uint32_t end, int32_t r) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int32_t s = int32_t((start >> shift) & 0xFF);
        const int32_t e = int32_t((end >> shift) & 0xFF);
        const int32_t c = s + int32_t((int64_t(e - s) * r + 0x8000) >> 16);
        out |= uint32_t(c & 0xFF) << shift;
    }
    return out;
}

int32_t interpolateMorphValue(int32_t start, int32_t end, int32_t r) {
    const int64_t product = (int64_t(end) - start) * r;
    return int32_t(start + ((product + 0x8000) >> 16));
}

MATRIX interpolateMorphMatrix(const MATRIX& start, const MATRIX& end, int32_t r) {
    MATRIX m{};
    m.a.fixed = interpolateMorphValue(start.a.fixed, end.a.fixed, r);
    m.b.fixed = interpolateMorphValue(start.b.fixed, end.b.fixed, r);
    m.c.fixed = interpolateMorphValue(start.c.fixed, end.c.fixed, r);
    m.d.fixed = interpolateMorphValue(start.d.fixed, end.d.fixed, r);
    m.tx = interpolateMorphValue(start.tx, end.tx, r);
    m.ty = interpolateMorphValue(start.ty, end.ty, r);
    m.isFloat = 0;
    return m;
}

void MorphSolidColorFill::setRatio(float ratio) {
    setColour(interpolateColour(m_start, m_end, int32_t(std::lround(ratio * 65536.0f))));
}

void MorphBitmapFill::setRatio(float ratio) {
    setMatrixFixed(interpolateMorphMatrix(m_start, m_end, morphStep(ratio)));
}

void MorphGradientFill::setMorphColors(int32_t count, const uint32_t* startColours,
                                       const uint8_t* startRatios, const uint32_t* endColours,
                                       const uint8_t* endRatios) {
    m_morphCount = std::clamp(count, 0, kMaxColours);
    std::copy(startColours, startColours + m_morphCount, m_startColours);
    std::copy(endColours, endColours + m_morphCount, m_endColours);
    std::copy(startRatios, startRatios + m_morphCount, m_startRatios);
    std::copy(endRatios, endRatios + m_morphCount, m_endRatios);
}

void MorphGradientFill::setRatio(float ratio) {
    if (ratio == m_lastRatio)
        return;
    const int32_t r = morphStep(ratio);
    uint32_t colours[kMaxColours];
    uint8_t ratios[kMaxColours];
    for (int32_t i = 0; i < m_morphCount; ++i) {
        const int32_t s = m_startRatios[i];
        ratios[i] = uint8_t(s + int32_t((int64_t(m_endRatios[i] - s) * r + 0x8000) >> 16));
        colours[i] = interpolateColour(m_startColours[i], m_endColours[i], r);
    }
    setColors(m_morphCount, colours, ratios);
    m_lastRatio = ratio;
    setMatrixFixed(interpolateMorphMatrix(m_startMatrix, m_endMatrix, r));
}

void MorphLineStyle::setRatio(float ratio) {
    width = float(uint16_t(interpolateMorphValue(startWidth, endWidth, morphStep(ratio))));
    if (fill)
        fill->setRatio(ratio);
}
