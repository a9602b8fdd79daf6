// Stage3DSurface: what a 3D device draws through: the plane of the display
// context that stands for the Stage3D layer. The plane hands the device its
// GL context and the display context's GPU lock, reads the 3D rendering
// back into a canvas and finishes a presented frame. Every drawing
// operation answers false while the plane is lost or has no device.
#pragma once

#include <cstdint>

class Canvas;
class GLContext3DDevice;
class StagePlane;
struct DisplayGPULock;

class Stage3DSurface {
public:
    Stage3DSurface() = default;
    virtual ~Stage3DSurface() = default;
    Stage3DSurface(const Stage3DSurface&) = delete;
    Stage3DSurface& operator=(const Stage3DSurface&) = delete;

    // Takes the device the plane serves; answers true.
    virtual bool attachDevice(GLContext3DDevice& device) = 0;
    // The device goes: the plane forgets it and destroys itself.
    virtual void detachAndDestroy() = 0;
    // Around a guarded operation (Stage3DDeviceGuard).
    virtual bool begin() = 0;
    virtual void end() = 0;
    // Before the device's GL work; otherUser: someone else held the GPU
    // lock since. False: the work must not run.
    virtual bool beginUse(bool otherUser) = 0;
    virtual void endUse() = 0;
    virtual bool isLost() const = 0;
    virtual bool isDirect() const = 0;
    // GL_TEXTURE_2D.
    virtual uint32_t textureTarget() const = 0;
    virtual bool supportsNonPowerOfTwo() const = 0;
    // Makes the display context's GL context current.
    virtual bool makeContextCurrent() = 0;
    // Binds the screen as the device's render target.
    virtual bool bindScreenAsRenderTarget() = 0;
    // Stores the value; answers whether the plane presents the frame
    // itself (the display context's own present then does nothing).
    virtual bool setPresentsItself(int32_t value, bool flag) = 0;
    // Reads the device's back buffer into the canvas (rows as the canvas
    // keeps them).
    virtual bool readBack(GLContext3DDevice& device, Canvas& canvas) = 0;
    // Shows the device's frame with the stage over it.
    virtual bool present(GLContext3DDevice& device, bool flag) = 0;
    // Whether GL offers the extension (the whole name).
    virtual bool hasGLExtension(const char* name) const = 0;
    virtual DisplayGPULock* gpuLock() = 0;
    // The viewport's left edge and its bottom edge counted up from the
    // bottom of the stage.
    virtual int32_t planeX() const = 0;
    virtual int32_t planeYFromBottom() const = 0;
    // The stage plane the surface is, which the Stage3D layer places and
    // sizes; none for a surface that is no plane of a display context.
    virtual StagePlane* stagePlane() { return nullptr; }
};
