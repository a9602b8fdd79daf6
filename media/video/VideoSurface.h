// VideoSurface: the face through which decoded video frames are written
// into a frame texture: planar YUV rows (a luma plane and two chroma planes
// at half size), or RGB and RGBA rows once the texture is switched to its
// RGBA layout.
#pragma once

#include <cstdint>

class VideoSurface {
public:
    // The planes of a decoded frame; the chroma planes are half the luma
    // plane's size (rounded up).
    struct YuvPlanes {
        const uint8_t* luma = nullptr;
        const uint8_t* firstChroma = nullptr;
        const uint8_t* secondChroma = nullptr;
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
    // Changes to the RGBA layout; false when its storage cannot be made.
    virtual bool switchToRgba() = 0;
    // Copies every row of the frame in the mode (kRowsRgb or kRowsRgba).
    virtual void writeRgbRows(const uint8_t* source, int32_t stride, int32_t mode) = 0;
};
