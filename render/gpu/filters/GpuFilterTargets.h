// The render interface's filter targets: textures with framebuffers that
// filter passes draw into and read from. The auxiliary target keeps an
// image a later pass reads beside its source (the shadow family's object
// copy); the two scratch targets take the passes' outputs in turn, so a
// pass reads the one its predecessor drew and draws into the other.
// Textures grow to the largest size asked and are kept for later frames.
#pragma once

#include <cstdint>
#include <utility>

#include "render/gpu/context/GLColourTargetStorage.h"
#include "render/gpu/interface/GLRenderTarget.h"

class GpuFilterTarget final : public GLRenderTarget {
public:
    GpuFilterTarget() = default;
    ~GpuFilterTarget() override = default;
    GpuFilterTarget(const GpuFilterTarget&) = delete;
    GpuFilterTarget& operator=(const GpuFilterTarget&) = delete;

    // Storage of at least the size (8-bit RGBA); false when GL refuses it.
    bool ensureSize(int32_t width, int32_t height);
    // Binds the texture on the unit, bilinear or nearest, clamped.
    void bindTexture(int32_t unit, bool bilinear) const;
    void release();

    bool begin(GLRenderInterface& ri, int32_t flag, int32_t value) override;
    void end(GLRenderInterface&) override {}
    bool bind(GLRenderInterface& ri) override;
    int32_t width() const override { return m_width; }
    int32_t height() const override { return m_height; }
    bool isStageSurface() const override { return false; }

    uint32_t texture() const { return m_objects.texture; }
    uint32_t framebuffer() const { return m_objects.framebuffer; }

private:
    GLColourTargetObjects m_objects;
    int32_t m_width = 0;
    int32_t m_height = 0;
};

class GpuFilterTargets {
public:
    ~GpuFilterTargets() { release(); }

    GpuFilterTarget& auxiliary() { return m_auxiliary; }
    // The target the next scratch pass draws into.
    GpuFilterTarget& nextScratch() { return *m_scratch[0]; }
    // What the last scratch pass drew.
    GpuFilterTarget& latest() { return *m_scratch[1]; }
    void exchange() { std::swap(m_scratch[0], m_scratch[1]); }
    // Deletes the textures and framebuffers (the GL context may be gone).
    void release();

private:
    GpuFilterTarget m_auxiliary;
    GpuFilterTarget m_first;
    GpuFilterTarget m_second;
    GpuFilterTarget* m_scratch[2] = {&m_first, &m_second};
};
