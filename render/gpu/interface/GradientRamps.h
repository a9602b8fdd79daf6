// GradientRamps: the 256 × 1 ramp textures gradients are drawn from, one
// per gradient look (colours, ratios, interpolation) and colour transform,
// kept in an open-addressed table of 512 slots that reuses a slot's
// texture when another look takes it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "render/gpu/interface/GLTexture.h"
#include "render/gpu/interface/GpuDrawRecords.h"
#include "render/gpu/vector/GpuFill.h"

class GLRenderInterface;

constexpr int32_t kRampTexels = 256;
// RGBA bytes, premultiplied, of the gradient through the transform (null
// or clear flags: none).
void buildRampTexels(const GradientFill& gradient, const GpuColorTransform* transform,
                     std::array<uint8_t, kRampTexels * 4>& texels);

class GradientRampTexture {
public:
    GradientRampTexture(const GradientFill& gradient, const GpuColorTransform* transform, uint16_t home) {
        rekey(gradient, transform, home);
    }
    // The new look is uploaded at the next bind.
    void rekey(const GradientFill& gradient, const GpuColorTransform* transform, uint16_t home);
    bool matches(const GradientFill& gradient, const GpuColorTransform* transform) const;
    // Allocates and fills the texture as needed and binds it, filtered
    // linearly.
    bool bind(GLRenderInterface& ri, int32_t unit);
    void release(GLRenderInterface& ri) { m_texture.release(ri, false); }

    uint16_t home() const { return m_home; }
    bool isDirty() const { return m_dirty; }

private:
    GradientFill m_look{0};
    bool m_hasTransform = false;
    GpuColorTransform m_transform{};
    uint16_t m_home = 0;
    bool m_dirty = true;
    GLTexture m_texture;
};

class GradientRampCache {
public:
    static constexpr uint32_t kSlots = 512;

    // The ramp of the look, made or rekeyed when missing, moved to its
    // home slot.
    GradientRampTexture& find(const GradientFill& gradient, const GpuColorTransform* transform);
    // Deletes every ramp's texture and forgets the ramps.
    void clear(GLRenderInterface& ri);
    const GradientRampTexture* slot(uint32_t index) const { return m_slots[index].get(); }

    static uint32_t hashOf(const GradientFill& gradient, const GpuColorTransform* transform);

private:
    // Swaps the ramp at `from` back slot by slot to `home`.
    void moveHome(uint32_t from, uint32_t home);

    std::array<std::unique_ptr<GradientRampTexture>, kSlots> m_slots;
};
