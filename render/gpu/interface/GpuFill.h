// The GPU fills a draw is set up with, and the line style of strokes. So
// far the solid colour fill; bitmap and gradient fills come with their
// textures and ramps.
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

struct GpuLineStyle {
    // Scale modes: 2 horizontal only, 4 vertical only, 6 none.
    static constexpr int32_t kScaleHorizontal = 2;
    static constexpr int32_t kScaleVertical = 4;
    static constexpr int32_t kScaleNone = 6;

    float width = 0;
    int32_t scaleMode = 0;
    float miterLimit = 3;
};
