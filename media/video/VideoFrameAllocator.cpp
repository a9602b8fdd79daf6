#include "media/video/VideoFrameAllocator.h"

#include <new>

#include "media/video/DecodedVideoFrame.h"
#include "media/video/VideoFrameStorage.h"
#include "media/video/VideoSurface.h"
#include "render/bitmap/SBitmapCore.h"

SBitmapCore* VideoFrameAllocator::makeBitmap(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0)
        return nullptr;
    auto* bitmap = new (std::nothrow) SBitmapCore();
    if (bitmap != nullptr && !bitmap->setup(bm32Bit, width, height, nullptr, false, true)) {
        delete bitmap;
        return nullptr;
    }
    return bitmap;
}

VideoFrameStorage* VideoFrameAllocator::makeFrameStorage(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0)
        return nullptr;
    return new (std::nothrow) VideoFrameStorage();
}

void VideoFrameAllocator::releaseFrame(DecodedVideoFrame& frame) {
    delete frame.bitmap;
    delete frame.storage;
    delete frame.surface;
    frame.bitmap = nullptr;
    frame.storage = nullptr;
    frame.surface = nullptr;
}
