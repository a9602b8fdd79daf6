#include "media/video/DecodedVideoFrame.h"

#include "media/video/VideoFrameAllocator.h"
#include "media/video/VideoFrameStorage.h"
#include "media/video/VideoSurface.h"
#include "media/video/YuvConverter.h"

bool DecodedVideoFrame::fillFromDecoder(DecodedVideoFrame& frame, const YuvPicture& picture,
                                        VideoFrameAllocator& allocator, int32_t width, int32_t height, bool copy) {
    if (width == 0 || height == 0) {
        width = picture.width;
        height = picture.height;
    }
    if (frame.surface == nullptr && width > 0 && height > 0)
        frame.surface = allocator.makeFrameSurface(width, height);
    if (frame.surface != nullptr) {
        if (picture.y != nullptr) {
            VideoSurface::Frame planes;
            planes.planes = {picture.y, picture.u, picture.v, picture.a, picture.alphaPitch};
            planes.lumaStride = picture.yPitch;
            planes.chromaStride = picture.chromaPitch;
            planes.rowCount = picture.height;
            planes.colorSpace = frame.colorSpace;
            planes.fullRange = frame.fullRange;
            frame.surface->writeFrame(&planes);
        }
        return frame.holdsPicture();
    }
    if (frame.storage == nullptr)
        frame.storage = allocator.makeFrameStorage(width, height);
    if (frame.storage == nullptr)
        return frame.holdsPicture();
    frame.storage->setColorSpace(frame.colorSpace, frame.fullRange);
    if (!copy) {
        frame.storage->referTo(picture, width, height);
    } else if (!frame.storage->copyFrom(picture, width, height)) {
        // Nothing to copy (or no memory for it): no picture to show.
        delete frame.storage;
        frame.storage = nullptr;
    }
    return frame.holdsPicture();
}
