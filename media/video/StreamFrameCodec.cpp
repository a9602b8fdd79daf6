#include "media/video/StreamFrameCodec.h"

#include <algorithm>
#include <cstring>

#include "display/DisplayList.h"
#include "display/SObject.h"
#include "media/video/DecodedVideoFrame.h"
#include "media/video/VideoFrameConversion.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/software/RenderHost.h"

namespace {

// A stream's decoded 32-bit picture renders itself by copying its rows;
// what lies past them is left transparent black.
class DecodedBitmapSource final : public SelfRenderingVideoSource {
public:
    DecodedBitmapSource(SBitmapCore& pixels, int32_t width, int32_t height)
        : m_pixels(pixels), m_width(width), m_height(height) {}

    int32_t width() const override { return m_width; }
    int32_t height() const override { return m_height; }
    VideoSurface* frameObject() override { return nullptr; }

    bool renderInto(uint8_t* to, int32_t rowBytes, int32_t width, int32_t height) override {
        m_pixels.lockBits(false);
        const uint8_t* from = m_pixels.lockedBits();
        if (from != nullptr) {
            const int32_t rows = std::min(height, m_pixels.height());
            const size_t copied = size_t(std::min(width, m_pixels.width())) * 4;
            const size_t wide = size_t(width) * 4;
            for (int32_t row = 0; row < height; ++row) {
                uint8_t* out = to + int64_t(row) * rowBytes;
                const size_t taken = row < rows ? copied : 0;
                if (taken != 0)
                    std::memcpy(out, from + int64_t(row) * m_pixels.rowBytes(), taken);
                std::memset(out + taken, 0, wide - taken);
            }
        }
        m_pixels.unlockBits();
        return from != nullptr;
    }

private:
    SBitmapCore& m_pixels;
    int32_t m_width;
    int32_t m_height;
};

}  // namespace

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
    m_planes.setColorSpace(storage.colorSpace(), storage.fullRange());
    const bool alpha = picture.a != nullptr && picture.alphaPitch != 0;
    if (node == nullptr)
        return true;
    if (SBitmapCore* target = prepareOutput(node, width, height, alpha, true)) {
        // The bitmap core converts a stream's planes itself, in bands on
        // the renderer's idle threads.
        DisplayList* list = node->getDisplayList();
        RenderThreadPool* threads = list != nullptr ? list->renderHost().renderThreads() : nullptr;
        if (!convertVideoFrame(*target, threads, drawsOnGpuContext(node), m_planes))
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
    DecodedBitmapSource source(pixels, width, height);
    if (target == nullptr || !renderVideoSource(*target, drawsOnGpuContext(node), &source))
        return false;
    showBitmap(node);
    return true;
}
