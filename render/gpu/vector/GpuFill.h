// The GPU fills a draw is set up with, and the line style of strokes. So
// far the solid colour and gradient fills; bitmap fills come with their
// texture sources.
#pragma once

#include <cstdint>

class GpuFill {
public:
    static constexpr int32_t kSolid = 0;
    static constexpr int32_t kBitmap = 1;
    static constexpr int32_t kGradient = 2;

    virtual ~GpuFill() = default;
    int32_t kind() const { return m_kind; }
    // Drawing it may leave pixels partly covered.
    bool transparent() const { return m_transparent; }

protected:
    GpuFill(int32_t kind, bool transparent) : m_kind(kind), m_transparent(transparent) {}
    void setTransparent(bool transparent) { m_transparent = transparent; }

private:
    int32_t m_kind;
    bool m_transparent;
};

class SolidColorFill final : public GpuFill {
public:
    SolidColorFill() : GpuFill(kSolid, false) {}
    // 0xAARRGGBB; any alpha below 255 makes the fill transparent.
    void setColour(uint32_t argb) {
        m_colour = argb;
        setTransparent(argb < 0xFF000000u);
    }
    uint32_t colour() const { return m_colour; }

private:
    uint32_t m_colour = 0xFF000000u;
};

struct MATRIX;

class GradientFill final : public GpuFill {
public:
    static constexpr int32_t kMaxColours = 16;
    // Focal points stay within ±125/128.
    static constexpr float kMaxFocalPoint = 0.9765625f;

    // 0 linear, 1 radial, 2 focal radial.
    explicit GradientFill(int32_t gradientType) : GpuFill(kGradient, false), m_type(gradientType) {
        updateHash();
    }

    // At most 16 entries; any colour below opaque makes the fill
    // transparent.
    void setColors(int32_t count, const uint32_t* colours, const uint8_t* ratios);
    // 0 pad, 1 repeat, 2 reflect.
    void setSpread(int32_t spread);
    void setLinearRGB(bool linear);
    void setFocalPoint(float focal);
    // The SWF gradient matrix (16.16, twips): the unit square (linear) or
    // circle (radial) maps onto the gradient square of ±16384.
    void setMatrixFixed(const MATRIX& matrix);

    int32_t gradientType() const { return m_type; }
    int32_t spread() const { return m_spread; }
    bool linearRGB() const { return m_linearRGB; }
    float focalPoint() const { return m_focalPoint; }
    int32_t colorCount() const { return m_count; }
    const uint8_t* ratios() const { return m_ratios; }
    const uint32_t* colors() const { return m_colours; }
    // Keys the ramp textures with the colour transform; ratios, spread and
    // focal point are not part of it.
    uint32_t rampHash() const { return m_rampHash; }
    // a, b, c, d, tx, ty: unit gradient space to shape space.
    const float* matrix() const { return m_matrix; }

private:
    void updateHash();

    int32_t m_type;
    int32_t m_spread = 0;
    bool m_linearRGB = false;
    float m_focalPoint = 0;
    int32_t m_count = 0;
    uint8_t m_ratios[kMaxColours] = {};
    uint32_t m_colours[kMaxColours] = {};
    uint32_t m_rampHash = 0;
    float m_matrix[6] = {};
};

struct GpuLineStyle {
    // Scale modes: 2 horizontal only, 4 vertical only, 6 none.
    static constexpr int32_t kScaleHorizontal = 2;
    static constexpr int32_t kScaleVertical = 4;
    static constexpr int32_t kScaleNone = 6;

    float width = 0;
    int32_t scaleMode = 0;
    float miterLimit = 3;
};
