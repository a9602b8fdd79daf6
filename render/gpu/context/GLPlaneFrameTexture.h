// GLPlaneFrameTexture: one frame surface of a stage-video plane. Frames are
// written through its VideoSurface face into CPU staging planes: planar
// YUV (a luma plane and an interleaved chroma plane at half size, the
// layout the blit programs turn into RGB) or RGBA rows. Binding uploads
// the staging planes into GL textures on consecutive units. The staging
// data outlive a lost GL context, so a restored context shows the last
// frame again. Sizes are padded to multiples of 32 (first to powers of
// two where the GPU needs them); where the texture has room, the column
// after the frame's last and the row after an odd last row repeat their
// neighbours, so that bilinear filtering at the frame's edge reads no
// stale texel.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "media/video/VideoSurface.h"

class GLDisplayContext;
class GLStageVideoPlane;

class GLPlaneFrameTexture final : public VideoSurface {
public:
    // Layouts.
    static constexpr int32_t kLayoutRgba = 1;
    static constexpr int32_t kLayoutYuv = 3;
    // The layout kinds the drawing picks its program by.
    static constexpr int32_t kKindRgba = 1;
    static constexpr int32_t kKindYuv = 8;

    // Staging planes are allocated at once; allocated() says whether that
    // succeeded.
    GLPlaneFrameTexture(GLDisplayContext& context, GLStageVideoPlane& owner, int32_t width, int32_t height);
    ~GLPlaneFrameTexture() override;

    bool allocated() const { return m_planeCount > 0; }
    GLStageVideoPlane& owner() const { return m_owner; }
    int32_t layoutKind() const { return m_layout == kLayoutRgba ? kKindRgba : kKindYuv; }
    int32_t planeCount() const { return m_planeCount; }
    int32_t paddedWidth() const { return m_paddedWidth; }
    int32_t paddedHeight() const { return m_paddedHeight; }
    // Frame pixels to texture coordinates.
    float scaleX() const { return m_scaleX; }
    float scaleY() const { return m_scaleY; }
    // Takes a new frame size: the staging planes are made again (the
    // textures follow at the next bind). False when they cannot be.
    bool resize(int32_t width, int32_t height);
    // Makes the textures when missing and uploads the staging planes;
    // false before any frame was written.
    bool prepare();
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
    struct Plane {
        uint32_t texture = 0;
        int32_t width = 0;
        int32_t height = 0;
        uint32_t format = 0;
        int32_t bytesPerTexel = 0;
        int32_t rowBytes = 0;
        std::unique_ptr<uint8_t[]> storage;
        // The storage's first byte aligned to 32.
        uint8_t* data = nullptr;
        uint8_t* row(int32_t y) const { return data + size_t(y) * size_t(rowBytes); }
    };
    bool allocatePlanes();
    void freePlanes();
    bool createTextures();
    void frameWritten();

    GLDisplayContext& m_context;
    GLStageVideoPlane& m_owner;
    int32_t m_width;
    int32_t m_height;
    int32_t m_layout = kLayoutYuv;
    int32_t m_planeCount = 0;
    std::array<Plane, 2> m_planes;
    int32_t m_paddedWidth = 0;
    int32_t m_paddedHeight = 0;
    float m_scaleX = 0;
    float m_scaleY = 0;
    bool m_hasData = false;
    bool m_texturesCreated = false;
    // Once a frame was written every prepare uploads the planes again.
    bool m_updated = false;
};
