// GLTextureCanvas: a canvas whose pixels end up in a GL texture of its
// display context: the CPU side draws into it, and its last unlock
// uploads the locked rows. A listener link of its display context: the
// texture goes with the GL context and is made again when it comes back.
// GLLockableTextureCanvas: the direct mode's stage canvas, with one
// persistent pixel buffer of the whole stage instead of CPU canvas memory.
#pragma once

#include <cstdint>
#include <memory>

#include "player/util/ListenerLink.h"
#include "render/gpu/context/CGBitmapCanvas.h"

class GLDisplayContext;

// Canvas flags of the texture canvases.
constexpr uint32_t kCanvasFlag16BitTexture = 0x08;
constexpr uint32_t kCanvasFlagNoCpuPixels = 0x10;
constexpr uint32_t kCanvasFlagExternalPixels = 0x40;
// The direct mode's stage canvas.
constexpr uint32_t kDirectStageCanvasFlags = 0x4840;

class GLTextureCanvas : public CGBitmapCanvas, public ListenerLink {
public:
    GLTextureCanvas(GLDisplayContext& context, int32_t width, int32_t height, uint32_t flags);
    ~GLTextureCanvas() override;

    bool hasPixels() const override { return m_texture != 0; }

    // Makes the texture (and the CPU pixels the canvas draws into); false
    // when the size exceeds the maximum texture size or GL refuses.
    virtual bool allocateTexture();
    virtual void releaseTexture();
    bool bindTexture(int32_t unit, int32_t filterMode);
    void unbindTexture(int32_t unit);
    void releaseUnlessKept(bool keep);

    uint32_t textureName() const { return m_texture; }
    int32_t textureWidth() const { return m_textureWidth; }
    int32_t textureHeight() const { return m_textureHeight; }
    // 4 when the texture has the canvas's size, else 0x44 (padded).
    uint32_t textureSizeFlags() const;
    // GL_RGBA, or GL_BGRA_EXT where the driver takes BGRA texels (direct
    // mode only).
    uint32_t uploadFormat() const { return m_uploadFormat; }

    // The display context's release and restore: while the GL objects are
    // gone the canvas answers 0 × 0 and no pixels; the restore makes it
    // again at its size.
    void notify() override;
    bool agrees() override;

protected:
    void unlockPixels(uint32_t flag) override;
    GLDisplayContext& context() const { return m_context; }
    // Uploads the rows top..bottom (full width) from the address.
    void uploadRows(int32_t top, int32_t bottom, const uint8_t* rows);

private:
    GLDisplayContext& m_context;
    uint32_t m_texture = 0;
    int32_t m_textureWidth = 0;
    int32_t m_textureHeight = 0;
    uint32_t m_uploadFormat;
    uint32_t m_filter;
    // The size to make again after the GL objects went.
    int32_t m_restoreWidth = 0;
    int32_t m_restoreHeight = 0;
};

class GLLockableTextureCanvas final : public GLTextureCanvas {
public:
    GLLockableTextureCanvas(GLDisplayContext& context, int32_t width, int32_t height, uint32_t flags)
        : GLTextureCanvas(context, width, height, flags) {}

    int64_t byteSize() const override;
    bool allocatePixels() override;
    bool allocateTexture() override;
    void releaseTexture() override;

protected:
    bool lockPixels() override;
    void unlockPixels(uint32_t flag) override;

private:
    std::unique_ptr<uint8_t[]> m_pixelBuffer;
};
