// FrameStagingPlanes: the CPU copies of a video frame texture's planes,
// which outlive its GL textures. Planar YUV is a luma plane (with the
// alpha plane's bytes interleaved when asked for) and an interleaved
// chroma plane at half size, the layout the blit programs and the render
// interface turn into RGB; the RGBA layout is one plane of 4-byte texels.
// Sizes are padded to multiples of 32 (first to powers of two where the
// GPU needs them) and start mid grey; where the texture has room, the
// column after the frame's last and the row after its last row repeat
// their neighbours, so that bilinear filtering at the frame's edge reads no
// stale texel.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "media/video/VideoSurface.h"

class FrameStagingPlanes {
public:
    // Layouts.
    static constexpr int32_t kLayoutRgba = 1;
    static constexpr int32_t kLayoutYuv = 3;
    // What planes hold before a frame: mid grey for luma and chroma.
    static constexpr uint8_t kBlankByte = 127;

    struct Plane {
        uint32_t texture = 0;  // the GL name its owner made, 0 none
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

    // Nothing to do when the planes exist; false (nothing kept) when the
    // size is empty or the storage cannot be made.
    bool allocate(int32_t width, int32_t height, int32_t layout, bool alpha, bool powerOfTwo);
    void free();

    int32_t count() const { return m_count; }
    Plane& plane(int32_t index) { return m_planes[size_t(index)]; }
    const Plane& plane(int32_t index) const { return m_planes[size_t(index)]; }
    int32_t paddedWidth() const { return m_paddedWidth; }
    int32_t paddedHeight() const { return m_paddedHeight; }
    // Frame pixels to texture coordinates.
    float scaleX() const { return m_scaleX; }
    float scaleY() const { return m_scaleY; }

    // Rows firstRow.. of the YUV layout (at most to the frame's end) and
    // the chroma rows they cover; false when nothing was written.
    bool writeYuv(const VideoSurface::YuvPlanes& planes, int32_t firstRow, int32_t rowCount,
                  int32_t lumaStride, int32_t chromaStride);
    // Every row of the RGBA layout, 3-byte pixels (alpha 255) for
    // VideoSurface::kRowsRgb, else 4-byte ones; false when nothing was
    // written.
    bool writeRgbRows(const uint8_t* source, int32_t stride, int32_t mode);

private:
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_layout = kLayoutYuv;
    bool m_alpha = false;
    int32_t m_count = 0;
    std::array<Plane, 2> m_planes;
    int32_t m_paddedWidth = 0;
    int32_t m_paddedHeight = 0;
    float m_scaleX = 0;
    float m_scaleY = 0;
};
