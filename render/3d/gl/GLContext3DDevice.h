// GLContext3DDevice: the GL side of a Stage3D's 3D context, drawing through
// its plane's Stage3DSurface straight into the screen's framebuffer. What
// is built is what the plane needs of it: the back-buffer size, making the
// GL context current, reading the back buffer back (GL's rows come bottom
// up; flipRows turns them), clearing it to a colour, and presenting. Each
// GL operation runs under the plane's guard. Destroying the device lets go
// of the plane, which destroys itself.
#pragma once

#include <cstdint>

#include "player/util/Stage3DDevice.h"

class Canvas;
class Stage3DSurface;

class GLContext3DDevice final : public Stage3DDevice {
public:
    // The tag the device holds the GPU lock with.
    static constexpr int32_t kLockTag = 4;

    // Attaches itself to the surface.
    explicit GLContext3DDevice(Stage3DSurface& surface);
    ~GLContext3DDevice() override;

    Stage3DSurface* surface() const { return m_surface; }
    void configureBackBuffer(int32_t width, int32_t height);
    int32_t backBufferWidth() const { return m_backBufferWidth; }
    int32_t backBufferHeight() const { return m_backBufferHeight; }

    bool makeCurrent();
    // Reads the back buffer's lower-left width × height pixels as 32-bit
    // 0xAARRGGBB words, GL's bottom row first; opaque makes every alpha
    // 255.
    bool readBack(uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, bool opaque);
    // Reverses the order of the rows in place.
    static void flipRows(uint8_t* pixels, int32_t height, int32_t width, int32_t rowBytes);
    // Clears the back buffer to the 0xAARRGGBB colour under the guard;
    // false when the guard refused.
    bool clear(uint32_t argb);
    // Through the plane: the back buffer into the canvas, and the frame
    // to the screen.
    bool readBackInto(Canvas& canvas);
    bool present();

private:
    Stage3DSurface* m_surface;
    int32_t m_backBufferWidth = 0;
    int32_t m_backBufferHeight = 0;
};
