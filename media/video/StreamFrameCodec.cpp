#include "media/video/StreamFrameCodec.h"

#include <algorithm>
#include <cstring>

#include "media/video/DecodedVideoFrame.h"

StreamFrameCodec::StreamFrameCodec(std::shared_ptr<ActiveVideos> videos) : VideoCodec(std::move(videos), 0) {}

YuvPicture StreamFrameCodec::softwareDecoder() const {
    if (!m_hasPlanes)
        return YuvPicture{};
    YuvPicture picture = const_cast<VideoFrameStorage&>(m_planes).planes();
    const_cast<VideoFrameStorage&>(m_planes).releaseUse();
    return picture;
}

bool StreamFrameCodec::showDecodedFrame(SObject* node, const DecodedVideoFrame& frame) {
    const int32_t width = frame.width;
    const int32_t height = frame.height;
    if (width <= 0 || height <= 0)
        return false;
    bool shown = false;
    if (frame.storage != nullptr)
        shown = showPlanes(node, *frame.storage, width, height);
    else if (frame.bitmap != nullptr)
        shown = showPixels(node, *frame.bitmap, width, height);
    if (shown)
        countFrame();
    return shown;
}

bool StreamFrameCodec::showPlanes(SObject* node, VideoFrameStorage& storage, int32_t width, int32_t height) {
    const YuvPicture picture = storage.planes();
    storage.releaseUse();
    if (picture.y == nullptr || picture.u == nullptr || picture.v == nullptr)
        return false;
    // The copy outlives the stream's frame, which goes back to its decoder
    // once the next one shows; redraws and conversions read the copy.
    m_hasPlanes = m_planes.copyFrom(picture, width, height);
    if (!m_hasPlanes)
        return false;
    m_width = width;
    m_height = height;
    setColorSpace(storage.colorSpace(), storage.fullRange());
    const bool alpha = picture.a != nullptr && picture.alphaPitch != 0;
    if (node == nullptr)
        return true;
    if (SBitmapCore* target = prepareOutput(node, width, height, alpha, true)) {
        if (!convertFrameToArgb(*target, nullptr))
            return false;
        showBitmap(node);
        return true;
    }
    showPicture(node);
    return true;
}

bool StreamFrameCodec::showPixels(SObject* node, SBitmapCore& pixels, int32_t width, int32_t height) {
    m_hasPlanes = false;
    m_width = width;
    m_height = height;
    if (node == nullptr)
        return true;
    SBitmapCore* target = prepareOutput(node, width, height, false, false);
    if (target == nullptr)
        return false;
    pixels.lockBits(false);
    target->lockBits(true);
    const uint8_t* from = pixels.lockedBits();
    uint8_t* to = target->lockedBits();
    const int32_t rows = std::min(height, pixels.height());
    const size_t rowBytes = size_t(std::min(width, pixels.width())) * 4;
    if (from != nullptr && to != nullptr) {
        for (int32_t row = 0; row < rows; ++row)
            std::memcpy(to + int64_t(row) * target->rowBytes(), from + int64_t(row) * pixels.rowBytes(), rowBytes);
    }
    target->unlockBits();
    pixels.unlockBits();
    if (from == nullptr || to == nullptr)
        return false;
    showBitmap(node);
    return true;
}
