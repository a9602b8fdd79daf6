// GLContext3DDevice: the OpenGL ES Context3D device. It draws through its
// Stage3D plane's Stage3DSurface: the back buffer is what the plane binds
// as the device's render target (the screen), and every GL operation runs
// under the plane's guard. Commands are validated (silently; the script
// side raises the explanation), no-ops skipped, cleared buffers marked,
// then the program, its constants, the "a%d" streams, the "s%d" textures
// and every render state are bound and the triangles drawn. Destroying
// the device lets go of the plane, which destroys itself.
#pragma once

#include <cstdint>
#include <string>

#include "player/util/Stage3DDevice.h"
#include "render/3d/core/Context3DDevice.h"

class Canvas;
class Stage3DSurface;

class GLContext3DDevice final : public Stage3DDevice, public Context3DDevice {
public:
    // The tag the device holds the GPU lock with.
    static constexpr int32_t kLockTag = 4;
    // The largest back buffer when GL allows it.
    static constexpr int32_t kMaxBackBuffer = 2048;

    // Attaches itself to the surface.
    explicit GLContext3DDevice(Stage3DSurface& surface, int32_t profile = kBaseline);
    ~GLContext3DDevice() override;

    Stage3DSurface* surface() const override { return m_surface; }
    using Context3DDevice::configureBackBuffer;
    // Sizes the back buffer for the plane alone, without the script's
    // limits.
    void configureBackBuffer(int32_t width, int32_t height);

    bool makeCurrent();
    // Reads the back buffer's lower-left width × height pixels as 32-bit
    // 0xAARRGGBB words, GL's bottom row first; opaque makes every alpha
    // 255.
    bool readBack(uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, bool opaque);
    // Reverses the order of the rows in place.
    static void flipRows(uint8_t* pixels, int32_t height, int32_t width, int32_t rowBytes);
    using Context3DDevice::clear;
    // Clears the back buffer to the 0xAARRGGBB colour under the guard;
    // false when the guard refused.
    bool clear(uint32_t argb);
    // Through the plane: the back buffer into the canvas, and the frame
    // to the screen.
    bool readBackInto(Canvas& canvas);
    using Context3DDevice::present;
    bool present();

    // Context3DDevice.
    int detectCapabilities() override;
    void endOfFrame() override;
    int draw() override;
    Context3DTexture* createTexture(int32_t width, int32_t height, uint32_t format, bool optimize,
                                    uint32_t streamingLevels) override;
    Context3DCubeTexture* createCubeTexture(int32_t edge, uint32_t format, bool optimize,
                                            uint32_t streamingLevels) override;
    Context3DRectangleTexture* createRectangleTexture(int32_t width, int32_t height, uint32_t format,
                                                      bool optimize) override;
    Context3DProgram* createProgram() override;
    Context3DIndexBuffer* createIndexBuffer(int32_t indexCount, const void* keptData) override;
    Context3DVertexBuffer* createVertexBuffer(int32_t vertexCount, int32_t wordsPerVertex,
                                              const void* keptData) override;
    int drawToBitmap(Canvas* canvas) override;
    void driverInfo(std::string& out) const override;
    int32_t maxBackBufferDimension() const override { return m_maxBackBuffer; }
    uint32_t capabilityFlags() const override { return 0; }

private:
    // Binds the screen or the texture target (with a depth and stencil
    // buffer when asked); the attached texture's pending-use count is
    // raised until another target replaces it.
    bool bindTarget(const Context3DRenderState& s);
    void executeClear(const Context3DRenderState& s);
    void executeDraw(const Context3DRenderState& s);
    void applyRenderState(const Context3DRenderState& s);

    Stage3DSurface* m_surface;
    int32_t m_maxBackBuffer = kMaxBackBuffer;
    std::string m_driverInfo;
    Context3DTextureBase* m_attached = nullptr;
    uint32_t m_framebuffer = 0;
    uint32_t m_depthStencil = 0;
    int32_t m_depthStencilWidth = 0;
    int32_t m_depthStencilHeight = 0;
};
