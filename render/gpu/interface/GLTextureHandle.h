// GLTextureHandle: a GL texture someone else owns, handed to the render
// interface for one draw. Made on the stack; it owns nothing.
#pragma once

#include <cstdint>

#include "render/gpu/interface/GPUTextureSource.h"

class GLTextureHandle final : public GPUTextureSource {
public:
    GLTextureHandle(uint32_t texture, int32_t width, int32_t height, int32_t flags)
        : m_texture(texture), m_width(width), m_height(height), m_flags(flags) {}

    uint32_t texture() const { return m_texture; }

    bool bindTexture(GLRenderInterface& ri, int32_t unit, int32_t lodShift, int32_t filtering) override;
    void unbindTexture(GLRenderInterface& ri, int32_t unit) override;
    void releaseTexture(bool) override {}
    int32_t textureWidth() const override { return m_width; }
    int32_t textureHeight() const override { return m_height; }
    int32_t formatFlags() const override { return m_flags; }

private:
    uint32_t m_texture;
    int32_t m_width;
    int32_t m_height;
    int32_t m_flags;
};
