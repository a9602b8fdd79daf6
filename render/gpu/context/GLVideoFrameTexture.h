// GLVideoFrameTexture: a frame surface a GL display context makes on
// request (createVideoSurface with the frame flag). Frames are written
// through its VideoSurface face into CPU staging planes
// (FrameStagingPlanes: planar YUV, with an alpha plane when made with the
// alpha flag, or RGBA rows) and uploaded when they changed, at the next
// prepare or bind; the planes bind on consecutive units. It hears the
// context's GL loss and restoration: the textures go, the staging data
// stay, and the next bind (or the restoration) makes them again with the
// last frame. The render interface draws it through its frame-texture and
// texture-source faces: binding it binds its planes from the unit given.
#pragma once

#include <cstdint>
#include <memory>

#include "media/video/VideoSurface.h"
#include "player/util/ListenerLink.h"
#include "render/gpu/context/FrameStagingPlanes.h"
#include "render/gpu/interface/GPUFrameTexture.h"
#include "render/gpu/interface/GPUTextureSource.h"

class GLDisplayContext;

class GLVideoFrameTexture final : public VideoSurface,
                                  public ListenerLink,
                                  public GPUFrameTexture,
                                  public GPUTextureSource {
public:
    // Surface flags: a frame texture, and one with an alpha plane.
    static constexpr uint32_t kFlagFrameTexture = 0x1000;
    static constexpr uint32_t kFlagAlphaPlane = 0x8000;
    // Layout kinds the drawing picks its program by.
    static constexpr int32_t kKindRgba = kLayoutKindRgba;
    static constexpr int32_t kKindYuv = kLayoutKindYuv;
    // Format flags: padded, luma-and-alpha video, luma-only video, alpha.
    static constexpr int32_t kFormatPadded = 0x40;
    static constexpr int32_t kFormatLumaAlpha = 0x10;
    static constexpr int32_t kFormatLumaOnly = 0x8;
    static constexpr int32_t kFormatAlpha = 0x4;

    // Only for flags with kFlagFrameTexture and a size; null when the
    // staging planes or the GL textures cannot be made.
    static std::unique_ptr<GLVideoFrameTexture> create(GLDisplayContext& context, int32_t width,
                                                       int32_t height, uint32_t flags);
    ~GLVideoFrameTexture() override;

    int32_t layoutKind() const override {
        return m_layout == FrameStagingPlanes::kLayoutRgba ? kKindRgba : kKindYuv;
    }
    int32_t planeCount() const { return m_staging.count(); }
    const FrameStagingPlanes& staging() const { return m_staging; }
    int32_t paddedWidth() const { return m_staging.paddedWidth(); }
    int32_t paddedHeight() const { return m_staging.paddedHeight(); }
    // Frame pixels to texture coordinates.
    float scaleX() const override { return m_staging.scaleX(); }
    float scaleY() const override { return m_staging.scaleY(); }
    bool hasTexture() const { return m_staging.count() > 0 && m_staging.plane(0).texture != 0; }
    int32_t frameByteSize() const { return m_width * m_height * 3 / 2; }
    // Makes the textures when missing and uploads the staging planes when
    // a frame changed them; false before any frame was written.
    bool prepare() override;
    // Its planes stay bound.
    void finishDraw() override {}
    // Prepares, then binds plane i on unit firstUnit + i sampled with the
    // filtering: 2 bilinear, any other nearest.
    bool bindPlanes(int32_t firstUnit, int32_t filtering);
    // Deletes the GL textures (names only forgotten when the context is
    // already gone); the staging data stay.
    void releaseTextures(bool contextGone);

    // ---- GPUTextureSource: the planes bound from the unit ----
    bool bindTexture(GLRenderInterface&, int32_t unit, int32_t, int32_t filtering) override {
        return bindPlanes(unit, filtering);
    }
    void unbindTexture(GLRenderInterface&, int32_t) override {}
    void releaseTexture(bool contextGone) override { releaseTextures(contextGone); }
    int32_t textureWidth() const override { return paddedWidth(); }
    int32_t textureHeight() const override { return paddedHeight(); }
    // Padded video of luma (and alpha), in the colour standard and range of
    // the last frame writeFrame took.
    int32_t formatFlags() const override;

    // ---- VideoSurface ----
    // Its display context is alive (the context's links outlive it).
    bool isValid() const override { return owner() != nullptr; }
    GPUTextureSource* textureSource() override { return this; }
    int32_t frameWidth() const override { return m_width; }
    int32_t frameHeight() const override { return m_height; }
    void writeYuvPlanes(const YuvPlanes& planes, int32_t firstRow, int32_t rowCount, int32_t lumaStride,
                        int32_t chromaStride) override;
    bool switchToRgba() override;
    void writeRgbRows(const uint8_t* source, int32_t stride, int32_t mode) override;

    // ---- The context's GL loss and restoration ----
    void notify() override;
    bool agrees() override;

private:
    GLVideoFrameTexture(GLDisplayContext& context, int32_t width, int32_t height, uint32_t flags);
    // Staging planes, then GL textures; on failure the staging planes go.
    bool allocate();
    bool createTextures();
    void frameWritten();

    GLDisplayContext& m_context;
    int32_t m_width;
    int32_t m_height;
    uint32_t m_flags;
    int32_t m_layout = FrameStagingPlanes::kLayoutYuv;
    FrameStagingPlanes m_staging;
    bool m_hasData = false;
    bool m_texturesCreated = false;
    bool m_dirty = true;
    uint32_t m_filtering;
};
