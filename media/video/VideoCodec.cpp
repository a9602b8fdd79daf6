#include "media/video/VideoCodec.h"

#include <algorithm>

#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "media/video/VideoSurface.h"
#include "media/video/YuvToRgbMatrix.h"
#include "render/software/RenderThreadPool.h"

namespace {

// One band of a frame's conversion into a bitmap's 32-bit rows.
struct VideoConversionBand {
    const YuvPicture* picture;
    const YuvConverter* converter;
    uint8_t* bits;
    int32_t rowBytes;
    int32_t width;
    int32_t firstRow;
    int32_t endRow;
};

void convertVideoBand(const VideoConversionBand& band) {
    const YuvPicture& picture = *band.picture;
    if (picture.y == nullptr || picture.u == nullptr || picture.v == nullptr)
        return;
    const int32_t width = std::min(band.width, picture.width);
    for (int32_t row = band.firstRow; row < band.endRow; ++row) {
        auto* out = reinterpret_cast<uint32_t*>(band.bits + int64_t(row) * band.rowBytes);
        picture.sampleRow32(*band.converter, 0, row << 16, width, out);
    }
}

void runVideoConversionBand(void* data) {
    convertVideoBand(*static_cast<VideoConversionBand*>(data));
}

}  // namespace

VideoCodec::VideoCodec(std::shared_ptr<ActiveVideos> videos, int32_t tag)
    : m_activity(*this, std::move(videos)), m_tag(tag) {
    m_source.pixels = &m_bitmap;
    m_source.codec = this;
    computeYuvToRgbMatrix(0, false, m_colorMatrix.data());
}

VideoCodec::~VideoCodec() {
    m_activity.set(0, 0);
}

void VideoCodec::release() {
    if (--m_refCount <= 0)
        delete this;
}

bool VideoCodec::describeCodec(std::string&) const {
    return false;
}

void VideoCodec::setColorSpace(int32_t colorSpace, bool fullRange) {
    computeYuvToRgbMatrix(colorSpace, fullRange, m_colorMatrix.data());
    if (colorSpace != m_colorSpace || fullRange != m_fullRange)
        m_converter.reset();
    m_colorSpace = colorSpace;
    m_fullRange = fullRange;
    m_lumaOffset = int16_t(yuvLumaOffset(fullRange));
}

const YuvConverter& VideoCodec::converter() {
    if (!m_converter)
        m_converter = std::make_unique<YuvConverter>(m_colorSpace, m_fullRange ? 1 : 0);
    return *m_converter;
}

uint8_t* VideoCodec::scratchBuffer(size_t size, int32_t slot) {
    ScratchSlot& scratch = m_scratch[size_t(slot)];
    if (scratch.capacity < size) {
        scratch.buffer = std::make_unique<uint8_t[]>(size);
        scratch.capacity = size;
        scratch.tag = -1;
        scratch.value = 0;
    }
    return scratch.buffer.get();
}

bool VideoCodec::scratchIsStale(int32_t tag, int32_t value, int32_t slot) {
    ScratchSlot& scratch = m_scratch[size_t(slot)];
    if (scratch.tag == tag && scratch.value >= value && tag != -1)
        return false;
    scratch.tag = tag;
    scratch.value = value;
    return true;
}

bool VideoCodec::prepareBitmap(int32_t width, int32_t height, bool alpha) {
    if (m_bitmap.width() == width && m_bitmap.height() == height && m_bitmap.format() == bm32Bit &&
        m_bitmap.alphaPresent() == alpha && (m_bitmap.bits() != nullptr || m_bitmap.pixelBase() != nullptr))
        return true;
    m_bitmap.purge(false);
    ++m_bitmapGeneration;
    if (!m_bitmap.setup(bm32Bit, width, height, nullptr, false, false))
        return false;
    // Frames with an alpha plane are blended where they are drawn; the
    // others are copied as opaque.
    m_bitmap.setAlphaPresent(alpha);
    return true;
}

SBitmapCore* VideoCodec::bitmapOf(SObject* node) {
    if (node == nullptr || node->aux().videoSource != &m_source)
        return nullptr;
    return &m_bitmap;
}

bool VideoCodec::convertFrameToArgb(SBitmapCore& bitmap, RenderThreadPool* threads) {
    const YuvPicture picture = softwareDecoder();
    if (picture.y == nullptr)
        return false;
    const YuvConverter& yuv = converter();
    bitmap.lockBits(true);
    uint8_t* bits = bitmap.lockedBits();
    if (bits == nullptr) {
        bitmap.unlockBits();
        return false;
    }
    const int32_t height = std::min(bitmap.height(), picture.height);
    const int claimed = bitmap.height() >= kBandedRows && threads != nullptr
                            ? threads->acquireIdleThreads(kMaxBandThreads)
                            : 0;
    const int32_t bandRows = height / (claimed + 1);
    VideoConversionBand bands[kMaxBandThreads];
    for (int i = 0; i < claimed; ++i) {
        bands[i] = {&picture,          &yuv, bits, bitmap.rowBytes(), bitmap.width(), i * bandRows,
                    (i + 1) * bandRows};
        threads->startJob(i, runVideoConversionBand, &bands[i]);
    }
    convertVideoBand({&picture, &yuv, bits, bitmap.rowBytes(), bitmap.width(), claimed * bandRows, height});
    for (int i = 0; i < claimed; ++i)
        threads->waitUntilIdle(i);
    bitmap.unlockBits();
    return true;
}

bool VideoCodec::convertFrameTo16Bit(SBitmapCore& bitmap) {
    if (softwareDecoder().y == nullptr)
        return false;
    bitmap.lockBits(true);
    uint8_t* bits = bitmap.lockedBits();
    if (bits != nullptr) {
        for (int32_t row = 0; row < bitmap.height(); ++row)
            convertSpan16(0, row << 16, bitmap.width(),
                          reinterpret_cast<uint16_t*>(bits + int64_t(row) * bitmap.rowBytes()), true);
    }
    bitmap.unlockBits();
    return bits != nullptr;
}

bool VideoCodec::convertSpan32(int32_t x, int32_t y, int32_t count, uint32_t* out) {
    const YuvPicture picture = softwareDecoder();
    if (picture.y == nullptr)
        return false;
    picture.sampleRow32(converter(), x, y, count, out);
    return true;
}

bool VideoCodec::convertSpan16(int32_t x, int32_t y, int32_t count, uint16_t* out, bool variant) {
    const YuvPicture picture = softwareDecoder();
    if (picture.y == nullptr)
        return false;
    picture.sampleRow16(converter(), x, y, count, out,
                        variant ? YuvPicture::kRgb565Gap : YuvPicture::kRgb555);
    return true;
}

bool VideoCodec::samplePixel32(int32_t x, int32_t y, uint32_t* out) {
    const YuvPicture picture = softwareDecoder();
    if (picture.y == nullptr)
        return false;
    *out = picture.samplePixel32(converter(), x, y);
    return true;
}

bool VideoCodec::samplePixel16(int32_t x, int32_t y, uint16_t* out, bool variant) {
    const YuvPicture picture = softwareDecoder();
    if (picture.y == nullptr)
        return false;
    *out = picture.samplePixel16(converter(), x, y, variant ? YuvPicture::kRgb565Gap : YuvPicture::kRgb555);
    return true;
}

CurrentVideoFrame currentVideoFrame(const SObject& node) {
    CurrentVideoFrame frame;
    const VideoFrameSource* source = node.aux().videoSource;
    if (source == nullptr || source->codec == nullptr)
        return frame;
    frame.picture = source->codec->softwareDecoder();
    if (frame.picture.y != nullptr) {
        frame.width = frame.picture.width;
        frame.height = frame.picture.height;
    }
    return frame;
}
