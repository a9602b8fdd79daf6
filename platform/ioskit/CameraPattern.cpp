#include "platform/ioskit/CameraPattern.h"

#include <deque>
#include <mutex>

namespace ioskit {

namespace {

constexpr uint32_t kCameraBars[8] = {0xFFFFFFFF, 0xFFFFFF00, 0xFF00FFFF, 0xFF00FF00,
                               0xFFFF00FF, 0xFFFF0000, 0xFF0000FF, 0xFF000000};
constexpr int32_t kCameraBlockSide = 16;
constexpr int32_t kCameraCellSide = 4;

std::mutex g_cameraQueueLock;
std::deque<PixelBufferRef>& queuedCameraFrames() {
    static std::deque<PixelBufferRef>* frames = new std::deque<PixelBufferRef>();
    return *frames;
}

}  // namespace

uint32_t cameraPatternPixel(int32_t width, int32_t height, uint32_t frameNumber, int32_t x, int32_t y) {
    if (y < kCameraCellSide && x < 16 * kCameraCellSide)
        return (frameNumber >> (x / kCameraCellSide)) & 1 ? 0xFFFFFFFF : 0xFF000000;
    const int32_t travel = width > kCameraBlockSide ? width - kCameraBlockSide : 1;
    const int32_t blockX = int32_t((uint64_t(frameNumber) * 4) % uint64_t(travel));
    const int32_t blockY = height / 2 - kCameraBlockSide / 2;
    if (x >= blockX && x < blockX + kCameraBlockSide && y >= blockY && y < blockY + kCameraBlockSide)
        return 0xFF808080;
    return kCameraBars[int64_t(x) * 8 / width];
}

PixelBufferRef makeCameraPattern(int32_t width, int32_t height, uint32_t frameNumber) {
    auto frame = std::make_shared<PixelBuffer>();
    frame->width = width;
    frame->height = height;
    frame->rowBytes = width * 4;
    frame->bytes.resize(size_t(width) * size_t(height) * 4);
    uint8_t* out = frame->bytes.data();
    for (int32_t y = 0; y < height; y++) {
        for (int32_t x = 0; x < width; x++, out += 4) {
            const uint32_t pixel = cameraPatternPixel(width, height, frameNumber, x, y);
            out[0] = uint8_t(pixel);
            out[1] = uint8_t(pixel >> 8);
            out[2] = uint8_t(pixel >> 16);
            out[3] = uint8_t(pixel >> 24);
        }
    }
    return frame;
}

void queueCameraFrame(PixelBufferRef frame) {
    std::lock_guard<std::mutex> hold(g_cameraQueueLock);
    queuedCameraFrames().push_back(std::move(frame));
}

void clearQueuedCameraFrames() {
    std::lock_guard<std::mutex> hold(g_cameraQueueLock);
    queuedCameraFrames().clear();
}

PixelBufferRef takeQueuedCameraFrame() {
    std::lock_guard<std::mutex> hold(g_cameraQueueLock);
    if (queuedCameraFrames().empty())
        return nullptr;
    PixelBufferRef frame = std::move(queuedCameraFrames().front());
    queuedCameraFrames().pop_front();
    return frame;
}

}  // namespace ioskit
