#include "media/video/VideoFrameStorage.h"

#include <algorithm>
#include <cstring>
#include <new>

bool VideoFrameStorage::copyFrom(const YuvPicture& picture, int32_t width, int32_t height) {
    const int32_t previousHeight = m_height;
    m_width = width != 0 ? width : picture.width;
    m_height = height != 0 ? height : picture.height;
    const bool reuse = m_buffer && m_planes.yPitch == picture.yPitch &&
                       m_planes.chromaPitch == picture.chromaPitch &&
                       m_planes.alphaPitch == picture.alphaPitch && m_height == previousHeight;
    if (!reuse) {
        freeBuffer();
        m_useCount = 0;
        m_kind = kNoPlanes;
        if (m_width <= 0 || m_height <= 0 ||
            !allocate(picture.yPitch, picture.chromaPitch, picture.alphaPitch, 4))
            return false;
    }
    // A size asked above the picture's copies only the rows the picture has.
    const int32_t rows = std::min(m_height, picture.height);
    const int32_t chromaRows = YuvPicture::chromaRows(rows);
    std::memcpy(const_cast<uint8_t*>(m_planes.y), picture.y, static_cast<size_t>(picture.yPitch) * rows);
    std::memcpy(const_cast<uint8_t*>(m_planes.u), picture.u,
                static_cast<size_t>(picture.chromaPitch) * chromaRows);
    std::memcpy(const_cast<uint8_t*>(m_planes.v), picture.v,
                static_cast<size_t>(picture.chromaPitch) * chromaRows);
    m_kind = picture.alphaPitch != 0 ? kYuv420Alpha : kYuv420;
    if (static_cast<int64_t>(rows) * picture.alphaPitch != 0 && picture.a != nullptr)
        std::memcpy(const_cast<uint8_t*>(m_planes.a), picture.a,
                    static_cast<size_t>(picture.alphaPitch) * rows);
    m_planes.width = m_width;
    m_planes.height = m_height;
    return true;
}

bool VideoFrameStorage::allocate(int32_t yPitch, int32_t chromaPitch, int32_t alphaPitch, int32_t alignment) {
    const size_t h = static_cast<size_t>(m_height);
    const size_t chromaBytes = static_cast<size_t>(chromaPitch) * YuvPicture::chromaRows(m_height);
    const size_t alphaBytes = static_cast<size_t>(alphaPitch) * h;
    const size_t size = alphaBytes + static_cast<size_t>(yPitch) * h + alignment + 2 * chromaBytes - 1;
    m_buffer.reset(new (std::nothrow) uint8_t[size]);
    if (!m_buffer) {
        freeBuffer();
        m_useCount = 0;
        m_kind = kNoPlanes;
        return false;
    }
    const auto base = reinterpret_cast<uintptr_t>(m_buffer.get());
    uint8_t* at = m_buffer.get() + ((alignment - base % alignment) % alignment);
    m_planes.y = at;
    m_planes.u = at + static_cast<size_t>(yPitch) * h;
    m_planes.v = m_planes.u + chromaBytes;
    m_planes.a = alphaBytes != 0 ? m_planes.v + chromaBytes : nullptr;
    m_planes.yPitch = yPitch;
    m_planes.chromaPitch = chromaPitch;
    m_planes.alphaPitch = alphaPitch;
    m_alignment = alignment;
    return true;
}

void VideoFrameStorage::referTo(const YuvPicture& picture, int32_t width, int32_t height) {
    freeBuffer();
    m_useCount = 0;
    m_width = width != 0 ? width : picture.width;
    m_height = height != 0 ? height : picture.height;
    m_planes = picture;
    m_planes.width = m_width;
    m_planes.height = m_height;
    m_kind = picture.alphaPitch != 0 ? kYuv420Alpha : kYuv420;
}

void VideoFrameStorage::setColorSpace(int32_t colorSpace, bool fullRange) {
    if (colorSpace == -1)
        colorSpace = 0;
    if (colorSpace == m_colorSpace && fullRange == m_fullRange)
        return;
    m_converter.reset();
    m_colorSpace = colorSpace;
    m_fullRange = fullRange;
}

const YuvConverter& VideoFrameStorage::converter() {
    if (!m_converter)
        m_converter = std::make_unique<YuvConverter>(m_colorSpace, m_fullRange ? 1 : 0);
    return *m_converter;
}

const YuvPicture& VideoFrameStorage::planes() {
    ++m_useCount;
    return m_planes;
}

void VideoFrameStorage::freeBuffer() {
    m_buffer.reset();
    m_alignment = 0;
    m_planes = YuvPicture{};
}
