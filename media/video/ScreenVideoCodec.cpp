#include "media/video/ScreenVideoCodec.h"

#include "render/bitmap/SBitmapCore.h"

namespace {

constexpr uint8_t kEmbeddedKeyFrameTag = 0x10 | 3;  // key frame, screen video

}  // namespace

void ScreenVideoCodec::renderInto(SBitmapCore& pixels) {
    if (pixels.width() != m_decoder.imageWidth() || pixels.height() != m_decoder.imageHeight())
        return;
    m_decoder.drawIntoBitmap(pixels);
}

bool ScreenVideoCodec::isKeyframe(const uint8_t*, int32_t length) {
    return length >= 4;
}

bool ScreenVideoCodec::beginFrame(const uint8_t* data, int32_t length, uint16_t) {
    if (data == nullptr || length < 4)
        return false;
    m_frame.assign(1, kEmbeddedKeyFrameTag);
    m_frame.insert(m_frame.end(), data, data + length);
    return true;
}

void ScreenVideoCodec::decodeFrame() {
    decodeData(m_frame.data(), m_frame.size(), false);
}

void ScreenVideoCodec::endFrame() {
    m_frame.clear();
}

bool ScreenVideoCodec::decodeData(const uint8_t* data, size_t length, bool skipDraw) {
    ScreenVideoDecoder::Header header{};
    if (length <= 6 || data[0] < 16 || !ScreenVideoDecoder::readHeader(data, length, header) ||
        header.width == 0 || header.height == 0)
        return false;
    if (!m_decoder.configure(header.width, header.height, header.blockWidth, header.blockHeight))
        return false;
    if (m_decoder.decodeFrame(data, length, data[0] & 0x0F) < 0)
        return false;
    if (m_pixels.width() != header.width || m_pixels.height() != header.height ||
        m_pixels.format() != bm32Bit) {
        m_pixels.purge(false);
        if (!m_pixels.setup(bm32Bit, header.width, header.height, nullptr, false, false))
            return false;
    }
    if (!skipDraw)
        m_decoder.drawIntoBitmap(m_pixels);
    ++m_framesDecoded;
    return true;
}
