#include "media/video/VideoFrameConversion.h"

#include <algorithm>

#include "media/video/VideoFrameStorage.h"
#include "media/video/VideoSurface.h"
#include "render/bitmap/MipChain.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/software/RenderThreadPool.h"

namespace {

constexpr int32_t kLeastBandRows = 64;
constexpr int kMostFrameThreads = 15;

struct FrameRowsRequest {
    uint8_t* pixels;
    int32_t rowBytes;
    int32_t width;
    const YuvPicture* picture;
    const YuvConverter* converter;
    int32_t firstRow;
    int32_t endRow;
};

void convertFrameRows(const FrameRowsRequest& request) {
    for (int32_t row = request.firstRow; row < request.endRow; ++row)
        request.picture->sampleRow32(
            *request.converter, 0, row << 16, request.width,
            reinterpret_cast<uint32_t*>(request.pixels + int64_t(row) * request.rowBytes));
}

void runFrameRows(void* data) {
    convertFrameRows(*static_cast<FrameRowsRequest*>(data));
}

// Bands for t threads over h rows: h / (t + 1) rows each when that is 64 or
// more, else 64-row bands, as many as leave the caller a share.
void planBands(int32_t height, int threads, int& bands, int32_t& bandRows) {
    const int32_t even = height / (threads + 1);
    if (even >= kLeastBandRows) {
        bands = threads;
        bandRows = even;
        return;
    }
    bandRows = kLeastBandRows;
    bands = std::min(threads, (height + kLeastBandRows - 1) / kLeastBandRows - 1);
}

}  // namespace

bool convertVideoFrame(SBitmapCore& core, RenderThreadPool* threads, bool gpuRenderInterface,
                       VideoFrameStorage& frame) {
    const int32_t width = frame.width();
    const int32_t height = frame.height();
    if (frame.planeKind() == VideoFrameStorage::kNoPlanes || width <= 0 || height <= 0)
        return false;
    const bool sameSize = core.width() == width && core.height() == height && core.format() == bm32Bit;
    if (!sameSize || gpuRenderInterface || core.isExternal() || core.bits() == nullptr) {
        core.purge(true);
        if (!core.setup(bm32Bit, width, height, nullptr, false, false))
            return false;
    }
    core.setAlphaPresent(frame.planeKind() == VideoFrameStorage::kYuv420Alpha);
    core.lockBits(true);
    uint8_t* pixels = core.lockedBits();
    if (pixels == nullptr) {
        core.unlockBits();
        return false;
    }
    const YuvConverter& converter = frame.converter();
    const YuvPicture& picture = frame.planes();
    int bands = 0;
    int32_t bandRows = height;
    if (threads != nullptr) {
        planBands(height, std::min(threads->countIdleThreads(), kMostFrameThreads), bands, bandRows);
        const int claimed = bands > 0 ? threads->acquireIdleThreads(bands) : 0;
        if (claimed < bands)
            planBands(height, claimed, bands, bandRows);
    }
    FrameRowsRequest requests[kMostFrameThreads];
    for (int i = 0; i < bands; ++i) {
        requests[i] = {pixels,       core.rowBytes(),   width, &picture, &converter,
                       i * bandRows, (i + 1) * bandRows};
        threads->startJob(i, runFrameRows, &requests[i]);
    }
    convertFrameRows({pixels, core.rowBytes(), width, &picture, &converter, bands * bandRows, height});
    for (int i = 0; i < bands; ++i)
        threads->waitUntilIdle(i);
    invalidateMipRect(core, MipRect{0, width - 1, 0, height - 1});
    core.unlockBits();
    frame.releaseUse();
    return true;
}

bool attachVideoTexture(SBitmapCore& core, VideoSurface& frame) {
    GPUTextureSource* texture = frame.textureSource();
    if (texture == nullptr)
        return false;
    if (core.width() != frame.frameWidth() || core.height() != frame.frameHeight() ||
        core.rebuildItem() == nullptr) {
        core.purge(true);
        core.setup(bmTexture, frame.frameWidth(), frame.frameHeight(), nullptr, false, false);
    }
    core.setTexture(texture);
    return true;
}

bool renderVideoSource(SBitmapCore& core, bool gpuRenderInterface, SelfRenderingVideoSource* source) {
    if (source == nullptr)
        return false;
    const int32_t width = source->width();
    const int32_t height = source->height();
    if (width <= 0 || height <= 0)
        return false;
    VideoSurface* frame = gpuRenderInterface ? nullptr : source->frameObject();
    GPUTextureSource* texture = frame != nullptr ? frame->textureSource() : nullptr;
    const int32_t format = texture != nullptr ? bmTexture : bm32Bit;
    if (core.width() != width || core.height() != height || core.format() != format ||
        core.rebuildItem() == nullptr) {
        core.purge(true);
        if (!core.setup(format, width, height, nullptr, false, false))
            return false;
    }
    if (texture != nullptr) {
        core.setTexture(texture);
        return true;
    }
    core.lockBits(true);
    uint8_t* pixels = core.lockedBits();
    const bool rendered = pixels != nullptr && source->renderInto(pixels, core.rowBytes(), width, height);
    if (rendered)
        invalidateMipRect(core, MipRect{0, width - 1, 0, height - 1});
    core.unlockBits();
    return rendered;
}
