#include "render/3d/core/Context3DEmptyDevice.h"

#include <cstdlib>

#include "render/software/Canvas.h"

int Context3DEmptyDevice::draw() {
    bool execute;
    if (!beginCommand(execute))
        return 0;
    if (execute)
        commandExecuted();
    return 1;
}

Context3DTexture* Context3DEmptyDevice::createTexture(int32_t width, int32_t height, uint32_t format, bool,
                                                      uint32_t streamingLevels) {
    Context3DTexture* texture = live(new Context3DTexture(this, width, height, format));
    texture->streamingLevels = streamingLevels;
    texture->setSize(width, height);
    return texture;
}

Context3DCubeTexture* Context3DEmptyDevice::createCubeTexture(int32_t edge, uint32_t format, bool,
                                                              uint32_t streamingLevels) {
    Context3DCubeTexture* texture = live(new Context3DCubeTexture(this, edge, format));
    texture->streamingLevels = streamingLevels;
    return texture;
}

Context3DProgram* Context3DEmptyDevice::createProgram() {
    return live(new Context3DProgram(this));
}

Context3DIndexBuffer* Context3DEmptyDevice::createIndexBuffer(int32_t indexCount, const void* keptData) {
    return live(new Context3DIndexBuffer(this, indexCount, keptData));
}

Context3DVertexBuffer* Context3DEmptyDevice::createVertexBuffer(int32_t vertexCount, int32_t wordsPerVertex,
                                                                const void* keptData) {
    return live(new Context3DVertexBuffer(this, vertexCount, wordsPerVertex, keptData));
}

int Context3DEmptyDevice::drawToBitmap(Canvas* canvas) {
    if (!m_invalid)
        return 1;
    if (canvas == nullptr || !canvas->lock(nullptr, 0))
        return 0;
    std::srand(0);
    if (canvas->pixelFormat() == 1 || canvas->pixelFormat() == 2) {
        for (int32_t y = 0; y < canvas->height(); ++y) {
            const uint32_t value = uint32_t(std::rand() & 0xFF) << 8;
            auto* row = reinterpret_cast<uint32_t*>(canvas->bits() + int64_t(y) * canvas->rowBytes());
            for (int32_t x = 0; x < canvas->width(); ++x)
                row[x] = value;
        }
    }
    canvas->unlock(0);
    return 1;
}
