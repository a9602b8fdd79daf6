// GLRenderTextureCanvas: a texture canvas the GPU renderer can also draw
// into. Bound as a render target it draws through a pooled offscreen
// framebuffer of its display context (the stage canvas through the
// context's own render target); it reads its pixels back for the software
// side, bottom row last and in the canvas's BGRA order.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "render/gpu/context/GLTextureCanvas.h"

class GLFramebuffer;

// Canvas flags of the render-texture canvases.
constexpr uint32_t kCanvasFlagSamplesOwnTexture = 0x2000;
constexpr uint32_t kCanvasFlagRenderTarget = 0x4000;
// The gpu mode's stage canvas.
constexpr uint32_t kGPUStageCanvasFlags = 0x4800;

class GLRenderTextureCanvas : public GLTextureCanvas {
public:
    GLRenderTextureCanvas(GLDisplayContext& context, int32_t width, int32_t height, uint32_t flags);
    ~GLRenderTextureCanvas() override;

    int64_t byteSize() const override { return int64_t(width()) * height() * 4; }
    bool hasPixels() const override;
    bool allocateTexture() override;
    void releaseTexture() override;

    // The face the GPU renderer draws through; null while the canvas
    // answers no GPU backing.
    GLRenderTextureCanvas* gpuBacking() { return m_noBacking ? nullptr : this; }
    void setNoBacking(bool noBacking) { m_noBacking = noBacking; }

    // Binds the canvas as the target of GL drawing over the rectangle
    // (null: the whole canvas); false without the render-target flag or
    // when the framebuffer cannot be built.
    bool bindAsRenderTarget(const SRECT* rect, bool flat);
    // Resolves the drawn rectangle into the texture and gives the
    // framebuffer back to the context's pool.
    void endRendering(const SRECT* rect);
    // Reads the area into the buffer (stride bytes a row), top row first,
    // each pixel blue, green, red, alpha.
    bool readPixels(uint8_t* buffer, int32_t stride, int32_t x, int32_t y, int32_t width, int32_t height);
    // Binds on unit 0 the texture that sampling reads.
    void bindForSampling();
    // The texture sampling reads and the scale of its coordinates.
    uint32_t samplingTexture(std::array<float, 2>* scale) const;

    // Whether the GPU drew into the canvas since its pixels were read.
    bool changed() const { return m_changed; }
    void clearChanged() { m_changed = false; }
    uint32_t readTexture() const { return m_readTexture; }

private:
    std::unique_ptr<GLFramebuffer> m_framebuffer;
    bool m_framebufferFlat = true;
    bool m_changed = false;
    bool m_noBacking = false;
    uint32_t m_readTexture = 0;
    std::array<float, 2> m_readTextureScale{};
    std::array<float, 2> m_textureScale{};
};
