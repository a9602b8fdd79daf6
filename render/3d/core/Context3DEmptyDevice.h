// Context3DEmptyDevice: takes the GL device's place once a Context3D is
// disposed (invalid) or while it has none. It draws nothing; its resources
// are the plain bases, whose uploads succeed without effect; with the
// invalid flag its drawToBitmap paints rows of noise so a disposed
// context's bitmap is visibly wrong.
#pragma once

#include "render/3d/core/Context3DDevice.h"

class Context3DEmptyDevice final : public Context3DDevice {
public:
    explicit Context3DEmptyDevice(bool invalid, int32_t profile = -1)
        : Context3DDevice(profile), m_invalid(invalid) {}
    ~Context3DEmptyDevice() override { shutdown(); }

    int detectCapabilities() override { return 1; }
    void endOfFrame() override {}
    int draw() override;
    Context3DTexture* createTexture(int32_t width, int32_t height, uint32_t format, bool optimize,
                                    uint32_t streamingLevels) override;
    Context3DCubeTexture* createCubeTexture(int32_t edge, uint32_t format, bool optimize,
                                            uint32_t streamingLevels) override;
    // No rectangle textures.
    Context3DRectangleTexture* createRectangleTexture(int32_t, int32_t, uint32_t, bool) override {
        return nullptr;
    }
    Context3DProgram* createProgram() override;
    Context3DIndexBuffer* createIndexBuffer(int32_t indexCount, const void* keptData) override;
    Context3DVertexBuffer* createVertexBuffer(int32_t vertexCount, int32_t wordsPerVertex,
                                              const void* keptData) override;
    int drawToBitmap(Canvas* canvas) override;
    void driverInfo(std::string& out) const override { out = m_invalid ? "Invalid" : "Empty"; }
    int32_t maxBackBufferDimension() const override { return 2048; }
    uint32_t capabilityFlags() const override { return 0; }

private:
    template <typename T>
    T* live(T* resource) {
        addLiveResource(resource);
        return resource;
    }
    bool m_invalid;
};
