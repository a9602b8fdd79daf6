#include "media/video/ScreenVideoCodec.h"

namespace {

constexpr uint8_t kEmbeddedKeyFrameTag = 0x10 | 3;  // key frame, screen video
// The shortest embedded frame: the picture's width and height words.
constexpr size_t kEmbeddedHeaderBytes = 4;

}  // namespace

bool ScreenVideoCodec::decodeTag(SObject* node, const uint8_t* payload, size_t length, bool, bool skipDraw) {
    return decodeData(node, payload, length, skipDraw);
}

bool ScreenVideoCodec::checkFrame(SObject*, const uint8_t* data, size_t length) {
    return data != nullptr && length >= kEmbeddedHeaderBytes;
}

bool ScreenVideoCodec::decodeFrame(SObject* node, const uint8_t* data, size_t length) {
    if (data == nullptr || length < kEmbeddedHeaderBytes)
        return false;
    m_frame.assign(1, kEmbeddedKeyFrameTag);
    m_frame.insert(m_frame.end(), data, data + length);
    return decodeData(node, m_frame.data(), m_frame.size(), false);
}

bool ScreenVideoCodec::decodeData(SObject* node, const uint8_t* data, size_t length, bool skipDraw) {
    ScreenVideoDecoder::Header header{};
    if (data == nullptr || length <= 6 || data[0] < 16 ||
        !ScreenVideoDecoder::readHeader(data, length, header) || header.width == 0 || header.height == 0)
        return false;
    if (!m_decoder.configure(header.width, header.height, header.blockWidth, header.blockHeight))
        return false;
    if (m_decoder.decodeFrame(data, length, data[0] & 0x0F) < 0)
        return false;
    // Converted pictures: a stage video's host shows them through its
    // plane.
    if (node != nullptr)
        configureOutput(node, header.width, header.height, false, false, bm32Bit);
    if (!prepareBitmap(header.width, header.height, false))
        return false;
    if (!skipDraw) {
        m_decoder.drawIntoBitmap(bitmap(), !m_painted || m_paintedGeneration != bitmapGeneration());
        m_painted = true;
        m_paintedGeneration = bitmapGeneration();
        if (node != nullptr)
            showBitmap(node);
    }
    countFrame();
    return true;
}
