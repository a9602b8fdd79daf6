// The GPU fills a draw is set up with (solid colour, bitmap, gradient),
// and the line style of strokes, which owns its fill. Morph shapes hold
// variants that compute their state at a ratio (GpuMorphStyles.h).
#pragma once

#include <cstdint>
#include <memory>

#include "display/geometry/Matrix.h"
#include "render/gpu/vector/GPUStrokePath.h"

class SBitmapCore;

class GpuFill {
public:
    static constexpr int32_t kSolid = 0;
    static constexpr int32_t kBitmap = 1;
    static constexpr int32_t kGradient = 2;

    virtual ~GpuFill() = default;
    // A morph variant's state at the ratio (0..1); static fills stay.
    virtual void setRatio(float) {}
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

class SolidColorFill : public GpuFill {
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

// A bitmap core's pixels through a texture matrix. The core is the
// content's and is not owned.
class BitmapFill : public GpuFill {
public:
    BitmapFill() : GpuFill(kBitmap, false) {}

    void setBitmap(SBitmapCore* core, bool transparent) {
        m_bitmap = core;
        setTransparent(transparent);
    }
    // The SWF matrix (16.16, twips): texture space to shape space.
    void setMatrixFixed(const MATRIX& matrix);
    void setMatrix(const float values[6]);

    // The vertices carry texture coordinates (u, v, t) that address the
    // texture's unit square as given; the matrix is then not used.
    void useVertexCoordinates() { m_vertexCoordinates = true; }
    bool vertexCoordinates() const { return m_vertexCoordinates; }

    SBitmapCore* bitmap() const { return m_bitmap; }
    // a, b, c, d, tx, ty.
    const float* matrix() const { return m_matrix; }
    bool repeat = false;
    bool smooth = false;

private:
    SBitmapCore* m_bitmap = nullptr;
    float m_matrix[6] = {};
    bool m_vertexCoordinates = false;
};

class GradientFill : public GpuFill {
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

// A stroke: width in twips, scaling, caps, join and miter limit over its
// fill.
struct GpuLineStyle {
    // Scale modes: 2 horizontal only, 4 vertical only, 6 none.
    static constexpr int32_t kScaleHorizontal = 2;
    static constexpr int32_t kScaleVertical = 4;
    static constexpr int32_t kScaleNone = 6;

    GpuLineStyle() = default;
    virtual ~GpuLineStyle() = default;
    GpuLineStyle(const GpuLineStyle&) = delete;
    GpuLineStyle& operator=(const GpuLineStyle&) = delete;

    // A morph variant's width and fill at the ratio.
    virtual void setRatio(float) {}
    // 8.8 fixed; anything below 1.0 is 1.0.
    void setMiterLimit(uint16_t factor) { miterLimit = factor < 256 ? 1.0f : float(factor) / 256.0f; }
    GpuStrokeParameters strokeParameters() const {
        GpuStrokeParameters p;
        p.width = width;
        p.miterLimit = miterLimit;
        p.startCap = startCap;
        p.endCap = endCap;
        p.join = join;
        return p;
    }
    // The width in device sub-pixels under `matrix` (twips to sub-pixels)
    // at the anti-aliasing scale.
    float deviceWidth(const MATRIX& matrix, float antialiasScale) const;

    std::unique_ptr<GpuFill> fill;
    float width = 0;
    int32_t scaleMode = 0;
    float miterLimit = 4;
    int32_t startCap = GpuStrokeParameters::kCapRound;
    int32_t endCap = GpuStrokeParameters::kCapRound;
    int32_t join = GpuStrokeParameters::kJoinRound;
};
