#include "render/gpu/context/FrameStagingPlanes.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

int32_t padded(int32_t size, bool powerOfTwo) {
    int32_t out = size;
    if (powerOfTwo) {
        out = 1;
        while (out < size)
            out <<= 1;
    }
    return (out + 31) & ~31;
}

}  // namespace

bool FrameStagingPlanes::allocate(int32_t width, int32_t height, int32_t layout, bool alpha,
                                  bool powerOfTwo) {
    if (m_count > 0)
        return true;
    if (width <= 0 || height <= 0)
        return false;
    m_width = width;
    m_height = height;
    m_layout = layout;
    m_alpha = alpha && layout == kLayoutYuv;
    m_paddedWidth = padded(width, powerOfTwo);
    m_paddedHeight = padded(height, powerOfTwo);
    m_scaleX = 1.0f / float(m_paddedWidth);
    m_scaleY = 1.0f / float(m_paddedHeight);
    const int32_t count = layout == kLayoutRgba ? 1 : layout == kLayoutYuv ? 2 : 0;
    for (int32_t i = 0; i < count; i++) {
        Plane& plane = m_planes[size_t(i)];
        const bool chroma = i == 1;
        plane.width = chroma ? m_paddedWidth / 2 : m_paddedWidth;
        plane.height = chroma ? m_paddedHeight / 2 : m_paddedHeight;
        if (layout == kLayoutRgba) {
            plane.bytesPerTexel = 4;
            plane.format = GL_RGBA;
        } else if (chroma || m_alpha) {
            plane.bytesPerTexel = 2;
            plane.format = GL_LUMINANCE_ALPHA;
        } else {
            plane.bytesPerTexel = 1;
            plane.format = GL_LUMINANCE;
        }
        plane.rowBytes = plane.width * plane.bytesPerTexel;
        // Room for aligning the first row.
        const size_t bytes = size_t(plane.rowBytes) * size_t(plane.height) + 34;
        plane.storage.reset(new (std::nothrow) uint8_t[bytes + 31]);
        if (plane.storage == nullptr) {
            free();
            return false;
        }
        const auto address = reinterpret_cast<uintptr_t>(plane.storage.get());
        plane.data = plane.storage.get() + ((32 - address % 32) % 32);
        std::memset(plane.data, kBlankByte, bytes);
        m_count = i + 1;
    }
    return m_count > 0;
}

void FrameStagingPlanes::free() {
    for (Plane& plane : m_planes) {
        plane.storage.reset();
        plane.data = nullptr;
    }
    m_count = 0;
}

bool FrameStagingPlanes::writeYuv(const VideoSurface::YuvPlanes& planes, int32_t firstRow, int32_t rowCount,
                                  int32_t lumaStride, int32_t chromaStride) {
    if (planes.luma == nullptr || lumaStride == 0 || m_layout != kLayoutYuv || m_count < 2 || firstRow < 0)
        return false;
    const int32_t rows = std::min(rowCount, m_height - firstRow);
    if (rows < 1)
        return false;
    const Plane& luma = m_planes[0];
    const int32_t texel = luma.bytesPerTexel;
    const bool withAlpha = m_alpha && planes.alpha != nullptr;
    for (int32_t y = 0; y < rows; y++) {
        uint8_t* out = luma.row(firstRow + y);
        const uint8_t* in = planes.luma + ptrdiff_t(y) * lumaStride;
        if (texel == 1) {
            std::memcpy(out, in, size_t(m_width));
        } else {
            const uint8_t* alpha = withAlpha ? planes.alpha + ptrdiff_t(y) * planes.alphaStride : nullptr;
            for (int32_t x = 0; x < m_width; x++) {
                out[2 * x] = in[x];
                out[2 * x + 1] = alpha != nullptr ? alpha[x] : 0xff;
            }
        }
        if (m_width < luma.width)
            std::memcpy(out + m_width * texel, out + (m_width - 1) * texel, size_t(texel));
    }
    // The row after the frame repeats its last one, as the column after it
    // does: a bilinear sample of the bottom row never takes in padding.
    const bool lastRow = firstRow + rows == m_height;
    if (lastRow && m_height < luma.height)
        std::memcpy(luma.row(m_height), luma.row(m_height - 1),
                    size_t(std::min((m_width + 1) * texel, luma.rowBytes)));
    const Plane& chroma = m_planes[1];
    // Each chroma row serves two luma rows; a write that reaches the end of
    // a frame of odd height also takes the chroma row its last luma row has
    // alone.
    const int32_t chromaFirst = firstRow / 2;
    const int32_t chromaEnd = lastRow ? (m_height + 1) / 2 : (firstRow + rows) / 2;
    const int32_t chromaRows = std::max(chromaEnd - chromaFirst, 0);
    const int32_t texels = (m_width + 1) / 2;
    if (planes.firstChroma != nullptr && planes.secondChroma != nullptr) {
        for (int32_t y = 0; y < chromaRows; y++) {
            uint8_t* out = chroma.row(chromaFirst + y);
            const uint8_t* first = planes.firstChroma + ptrdiff_t(y) * chromaStride;
            const uint8_t* second = planes.secondChroma + ptrdiff_t(y) * chromaStride;
            for (int32_t x = 0; x < texels; x++) {
                out[2 * x] = first[x];
                out[2 * x + 1] = second[x];
            }
            if (texels < chroma.width) {
                out[2 * texels] = out[2 * texels - 2];
                out[2 * texels + 1] = out[2 * texels - 1];
            }
        }
        const int32_t lastChroma = (m_height + 1) / 2;
        if (chromaRows > 0 && lastRow && lastChroma < chroma.height)
            std::memcpy(chroma.row(lastChroma), chroma.row(lastChroma - 1),
                        size_t(std::min(2 * texels + 2, chroma.rowBytes)));
    }
    return true;
}

bool FrameStagingPlanes::writeRgbRows(const uint8_t* source, int32_t stride, int32_t mode) {
    if (source == nullptr || m_layout != kLayoutRgba || m_count < 1)
        return false;
    const Plane& plane = m_planes[0];
    for (int32_t y = 0; y < m_height; y++) {
        const uint8_t* in = source + ptrdiff_t(y) * stride;
        uint8_t* out = plane.row(y);
        if (mode == VideoSurface::kRowsRgb) {
            for (int32_t x = 0; x < m_width; x++) {
                out[4 * x] = in[3 * x];
                out[4 * x + 1] = in[3 * x + 1];
                out[4 * x + 2] = in[3 * x + 2];
                out[4 * x + 3] = 0xff;
            }
        } else {
            std::memcpy(out, in, size_t(m_width) * 4);
        }
    }
    return true;
}
