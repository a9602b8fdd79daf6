// The fills and line style of morph shapes: a start and an end state, and
// the current state computed from the morph ratio in integer steps, so
// that a ratio always gives the same colours, matrices and widths.
#pragma once

#include <cstdint>

#include "display/geometry/Matrix.h"
#include "render/gpu/vector/GpuFill.h"

// The ratio (0..1) as 16.16, truncated, and rounded for colours.
int32_t morphStep(float ratio);
// Each 8-bit channel of start and end moved r/65536 of the way.
uint32_t interpolateColour(uint32_t start, uint32_t end, int32_t r);
// start + (end - start) × r / 65536, rounded half up.
int32_t interpolateMorphValue(int32_t start, int32_t end, int32_t r);
// Both matrices in 16.16; the result in the same form.
MATRIX interpolateMorphMatrix(const MATRIX& start, const MATRIX& end, int32_t r);

class MorphSolidColorFill final : public SolidColorFill {
public:
    void setColours(uint32_t start, uint32_t end) {
        m_start = start;
        m_end = end;
    }
    void setRatio(float ratio) override;

private:
    uint32_t m_start = 0xFF000000u;
    uint32_t m_end = 0xFF000000u;
};

class MorphBitmapFill final : public BitmapFill {
public:
    void setMatrices(const MATRIX& start, const MATRIX& end) {
        m_start = start;
        m_end = end;
    }
    void setRatio(float ratio) override;

private:
    MATRIX m_start{};
    MATRIX m_end{};
};

class MorphGradientFill final : public GradientFill {
public:
    explicit MorphGradientFill(int32_t gradientType) : GradientFill(gradientType) {}
    // At most 16 entries.
    void setMorphColors(int32_t count, const uint32_t* startColours, const uint8_t* startRatios,
                        const uint32_t* endColours, const uint8_t* endRatios);
    void setMatrices(const MATRIX& start, const MATRIX& end) {
        m_startMatrix = start;
        m_endMatrix = end;
    }
    // Nothing when the ratio is the one last computed.
    void setRatio(float ratio) override;

private:
    int32_t m_morphCount = 0;
    uint32_t m_startColours[kMaxColours] = {};
    uint32_t m_endColours[kMaxColours] = {};
    uint8_t m_startRatios[kMaxColours] = {};
    uint8_t m_endRatios[kMaxColours] = {};
    MATRIX m_startMatrix{};
    MATRIX m_endMatrix{};
    float m_lastRatio = -1.0f;
};

struct MorphLineStyle final : GpuLineStyle {
    void setRatio(float ratio) override;

    uint16_t startWidth = 1;
    uint16_t endWidth = 1;
};
