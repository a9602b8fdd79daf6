#include "media/picker/MediaBuffer.h"

#include <cstring>

#include "content/images/BitmapEncode.h"
#include "content/images/JpegEncoder.h"
#include "content/images/PngEncoder.h"

MediaBuffer::MediaBuffer(std::shared_ptr<const ioskit::PickedImage> image) : m_image(std::move(image)) {}

bool MediaBuffer::loadDataBuffer() {
    if (m_loaded.load(std::memory_order_acquire))
        return true;
    if (!m_image)
        return false;
    EncoderPixels pixels;
    pixels.first = m_image->bgra.data();
    pixels.rowBytes = int64_t(m_image->width) * 4;
    pixels.width = m_image->width;
    pixels.height = m_image->height;
    pixels.premultipliedAlpha = m_image->hasAlphaChannel;
    bool fits = m_image->width > 0 && m_image->height > 0 &&
                m_image->bgra.size() >= size_t(pixels.rowBytes) * size_t(m_image->height);
    EncodedBytes encoded;
    bool encodedWhole = false;
    if (fits) {
        encodedWhole = m_image->hasAlphaChannel ? PngEncoder::encode(pixels, encoded, false)
                                                : JpegEncoder::encode(pixels, kJpegQuality, encoded);
    }
    // A failed encoding still counts as loaded, with nothing to read: the
    // platform encoder answers nil there and the stream ends empty.
    if (encodedWhole)
        m_data = encoded.bytes();
    m_image.reset();
    m_loaded.store(true, std::memory_order_release);
    return true;
}

bool MediaBuffer::readBufferTo(void* destination, uint32_t size, uint32_t offset) const {
    if (uint64_t(offset) + size > m_data.size())
        return false;
    if (size > 0)
        std::memcpy(destination, m_data.data() + offset, size);
    return true;
}

void PlatformMediaBuffer::setImage(std::shared_ptr<const ioskit::PickedImage> image) {
    m_buffer = std::make_unique<MediaBuffer>(std::move(image));
}

bool PlatformMediaBuffer::read(void* destination, uint32_t offset, uint32_t size) {
    return m_buffer && m_buffer->readBufferTo(destination, size, offset);
}

bool PlatformMediaBuffer::isLoaded() { return m_buffer && m_buffer->isBufferLoaded(); }

uint32_t PlatformMediaBuffer::size() { return m_buffer ? m_buffer->availableSize() : 0; }

bool PlatformMediaBuffer::load() { return m_buffer && m_buffer->loadDataBuffer(); }
