// GLPlaneFrameTexture: one frame surface of a stage-video plane. Frames are
// written through its VideoSurface face into CPU staging planes
// (FrameStagingPlanes: planar YUV without alpha, or RGBA rows). Binding
// uploads the staging planes into GL textures on consecutive units. The
// staging data outlive a lost GL context, so a restored context shows the
// last frame again.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "media/video/VideoSurface.h"
#include "render/gpu/context/FrameStagingPlanes.h"
#include "render/gpu/interface/GPUFrameTexture.h"

class GLDisplayContext;
class GLStageVideoPlane;

class GLPlaneFrameTexture final : public VideoSurface, public GPUFrameTexture {
public:
    // Layouts.
    static constexpr int32_t kLayoutRgba = FrameStagingPlanes::kLayoutRgba;
    static constexpr int32_t kLayoutYuv = FrameStagingPlanes::kLayoutYuv;
    // The layout kinds the drawing picks its program by.
    static constexpr int32_t kKindRgba = kLayoutKindRgba;
    static constexpr int32_t kKindYuv = kLayoutKindYuv;

    // Staging planes are allocated at once; allocated() says whether that
    // succeeded.
    GLPlaneFrameTexture(GLDisplayContext& context, GLStageVideoPlane& owner, int32_t width, int32_t height);
    ~GLPlaneFrameTexture() override;

    bool allocated() const { return m_staging.count() > 0; }
    GLStageVideoPlane& owner() const { return m_owner; }
    int32_t layoutKind() const override { return m_layout == kLayoutRgba ? kKindRgba : kKindYuv; }
    int32_t planeCount() const { return m_staging.count(); }
    int32_t paddedWidth() const { return m_staging.paddedWidth(); }
    int32_t paddedHeight() const { return m_staging.paddedHeight(); }
    // Frame pixels to texture coordinates.
    float scaleX() const override { return m_staging.scaleX(); }
    float scaleY() const override { return m_staging.scaleY(); }
    // Takes a new frame size: the staging planes are made again (the
    // textures follow at the next bind). False when they cannot be.
    bool resize(int32_t width, int32_t height);
    // Makes the textures when missing and uploads the staging planes;
    // false before any frame was written.
    bool prepare() override;
    // Unbinds the planes from units 0 on.
    void finishDraw() override { unbindPlanes(0); }
    // Prepares, then binds plane i on unit firstUnit + i.
    bool bindPlanes(int32_t firstUnit);
    // Binds texture 0 on the planes' units.
    void unbindPlanes(int32_t firstUnit);
    // Deletes the GL textures (names only forgotten when the context is
    // already gone); the staging data stay.
    void releaseTextures(bool contextGone);

    // ---- VideoSurface ----
    int32_t frameWidth() const override { return m_width; }
    int32_t frameHeight() const override { return m_height; }
    void writeYuvPlanes(const YuvPlanes& planes, int32_t firstRow, int32_t rowCount, int32_t lumaStride,
                        int32_t chromaStride) override;
    bool switchToRgba() override;
    void writeRgbRows(const uint8_t* source, int32_t stride, int32_t mode) override;

private:
    bool allocatePlanes();
    bool createTextures();
    void frameWritten();

    GLDisplayContext& m_context;
    GLStageVideoPlane& m_owner;
    int32_t m_width;
    int32_t m_height;
    int32_t m_layout = kLayoutYuv;
    FrameStagingPlanes m_staging;
    bool m_hasData = false;
    bool m_texturesCreated = false;
    // Once a frame was written every prepare uploads the planes again.
    bool m_updated = false;
};
