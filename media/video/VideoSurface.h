// VideoSurface: the face through which decoded video frames are written
// into a frame texture: planar YUV rows (a luma plane and two chroma planes
// at half size, optionally an alpha plane), or RGB and RGBA rows once the
// texture is switched to its RGBA layout. A whole frame goes in through
// writeFrame, which brackets the planes' write between beginWrite and
// endWrite and keeps the colour matrix of the frame's colour space for the
// drawing.
#pragma once

#include <cstdint>

class GPUTextureSource;

class VideoSurface {
public:
    // The planes of a decoded frame; the chroma planes are half the luma
    // plane's size (rounded up). Alpha is read only by surfaces made with
    // an alpha plane.
    struct YuvPlanes {
        const uint8_t* luma = nullptr;
        const uint8_t* firstChroma = nullptr;
        const uint8_t* secondChroma = nullptr;
        const uint8_t* alpha = nullptr;
        int32_t alphaStride = 0;
    };
    // A decoded frame as writeFrame takes it.
    struct Frame {
        YuvPlanes planes;
        int32_t lumaStride = 0;
        int32_t chromaStride = 0;
        int32_t rowCount = 0;
        // 0 BT.601, 1 BT.709, 2 SMPTE 240M, 3 FCC; -1 unknown.
        int32_t colorSpace = -1;
        bool fullRange = true;
    };
    // Rows of 3-byte RGB pixels; any other mode copies 4-byte RGBA pixels.
    static constexpr int32_t kRowsRgb = 1;
    static constexpr int32_t kRowsRgba = 2;

    VideoSurface() = default;
    virtual ~VideoSurface() = default;
    VideoSurface(const VideoSurface&) = delete;
    VideoSurface& operator=(const VideoSurface&) = delete;

    // The frame size in pixels.
    virtual int32_t frameWidth() const = 0;
    virtual int32_t frameHeight() const = 0;
    // Copies rowCount luma rows from firstRow on (and the chroma rows they
    // cover); nothing without luma.
    virtual void writeYuvPlanes(const YuvPlanes& planes, int32_t firstRow, int32_t rowCount, int32_t lumaStride,
                                int32_t chromaStride) = 0;
    // False once what the surface is drawn with has gone (a GL context).
    virtual bool isValid() const { return true; }
    // The surface as a texture the GPU renderer draws; null for surfaces
    // drawn only by their owner.
    virtual GPUTextureSource* textureSource() { return nullptr; }
    // Changes to the RGBA layout; false when its storage cannot be made.
    virtual bool switchToRgba() = 0;
    // Copies every row of the frame in the mode (kRowsRgb or kRowsRgba).
    virtual void writeRgbRows(const uint8_t* source, int32_t stride, int32_t mode) = 0;

    // Around a write: false refuses it. The value names the writer.
    virtual bool beginWrite(const void* writer) {
        m_writer = writer;
        return true;
    }
    virtual void endWrite() { m_writer = nullptr; }
    const void* writer() const { return m_writer; }

    // The frame's planes from row 0 for its row count; a colour space or
    // range other than the last one's gives the colour matrix again.
    // False without a frame or when beginWrite refuses.
    bool writeFrame(const Frame* frame);
    int32_t colorSpace() const { return m_colorSpace; }
    bool fullRange() const { return m_fullRange; }
    // YCbCr to RGB, rows in B, G, R order (as computeYuvToRgbMatrix);
    // null before the first frame.
    const float* colorMatrix() const { return m_hasColorMatrix ? m_colorMatrix : nullptr; }

private:
    const void* m_writer = nullptr;
    int32_t m_colorSpace = -1;
    bool m_fullRange = true;
    bool m_hasColorMatrix = false;
    float m_colorMatrix[9] = {};
};
