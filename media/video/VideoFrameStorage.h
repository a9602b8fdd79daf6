// VideoFrameStorage: one decoded YUV picture of a stream kept after its
// decoder moved on: a copy in a buffer of its own, or a reference to the
// decoder's current planes (valid until the decoder decodes again). It
// carries the picture's colour space and, made on first demand, the
// converter for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "media/video/YuvConverter.h"

class VideoFrameStorage {
public:
    enum PlaneKind : int32_t { kNoPlanes = 0, kYuv420 = 1, kYuv420Alpha = 2 };

    VideoFrameStorage() = default;
    VideoFrameStorage(const VideoFrameStorage&) = delete;
    VideoFrameStorage& operator=(const VideoFrameStorage&) = delete;

    // Copies the decoder's picture (a size of 0 takes the picture's). The
    // buffer is reused while the pitches and the height stay; false when
    // there is no picture afterwards.
    bool copyFrom(const YuvPicture& picture, int32_t width = 0, int32_t height = 0);
    // Points at the decoder's planes, dropping any buffer of its own.
    void referTo(const YuvPicture& picture, int32_t width = 0, int32_t height = 0);
    // -1 is BT.601; a changed space or range drops the converter.
    void setColorSpace(int32_t colorSpace, bool fullRange);
    const YuvConverter& converter();
    bool hasConverter() const { return m_converter != nullptr; }
    // The planes for conversion; counts a use, which the converter gives
    // back when done.
    const YuvPicture& planes();
    void releaseUse() {
        if (m_useCount > 0)
            --m_useCount;
    }
    void freeBuffer();

    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    PlaneKind planeKind() const { return m_kind; }
    bool ownsBuffer() const { return m_buffer != nullptr; }
    uint32_t useCount() const { return m_useCount; }
    int32_t colorSpace() const { return m_colorSpace; }
    bool fullRange() const { return m_fullRange; }
    // The buffer's start, for telling a reused buffer from a new one.
    const uint8_t* buffer() const { return m_buffer.get(); }

private:
    bool allocate(int32_t yPitch, int32_t chromaPitch, int32_t alphaPitch, int32_t alignment);

    uint32_t m_useCount = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_alignment = 0;
    YuvPicture m_planes;
    std::unique_ptr<YuvConverter> m_converter;
    PlaneKind m_kind = kNoPlanes;
    int32_t m_colorSpace = 0;
    bool m_fullRange = false;
    std::unique_ptr<uint8_t[]> m_buffer;
};
