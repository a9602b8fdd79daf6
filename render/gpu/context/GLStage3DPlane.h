// GLStage3DPlane: the Stage3D layer of the direct render mode. It ties a
// 3D device to the display context: the device draws with the context's GL
// context straight into the screen's framebuffer, under the context's GPU
// lock. When the script presents a 3D frame the plane finishes it itself:
// the software stage is blended over the 3D content and the renderbuffer
// presented, while the context's own present stands aside. Before the
// next 3D frame the plane clears the screen around its viewport (or
// prepares the whole screen when other planes are shown). It reads the 3D
// rendering back into canvases. Only plane 0 registers with the context.
#pragma once

#include <cstdint>

#include "media/video/StagePlane.h"
#include "render/3d/Stage3DSurface.h"

class GLDisplayContext;

class GLStage3DPlane final : public StagePlane, public Stage3DSurface {
public:
    // The tag the plane holds the GPU lock with when it draws.
    static constexpr int32_t kLockTag = 4;

    GLStage3DPlane(GLDisplayContext& context, int32_t index);
    ~GLStage3DPlane() override;

    int32_t index() const { return m_index; }
    GLContext3DDevice* device() const { return m_device; }
    // Set from outside when the plane may no longer draw.
    void setLost(bool lost) { m_lost = lost; }
    // Set by present, cleared by the next begin use.
    bool presented() const { return m_presented; }
    int32_t presentValue() const { return m_presentValue; }
    // The display context goes before the plane: the plane draws nothing
    // more.
    void forgetContext();
    // Frame-texture scale of the back buffer: 1 / its padded size (powers
    // of two where the GPU needs them, then multiples of 32); false
    // without a device.
    bool textureScale(float& x, float& y) const;

    // Whether the space-separated list holds the name whole.
    static bool extensionListHas(const char* list, const char* name);

    // ---- Stage3DSurface ----
    bool attachDevice(GLContext3DDevice& device) override;
    void detachAndDestroy() override;
    bool begin() override { return true; }
    void end() override {}
    bool beginUse(bool otherUser) override;
    void endUse() override {}
    bool isLost() const override { return m_lost; }
    bool isDirect() const override { return true; }
    uint32_t textureTarget() const override;
    bool supportsNonPowerOfTwo() const override;
    bool makeContextCurrent() override;
    bool bindScreenAsRenderTarget() override;
    bool setPresentsItself(int32_t value, bool flag) override;
    bool readBack(GLContext3DDevice& device, Canvas& canvas) override;
    bool present(GLContext3DDevice& device, bool flag) override;
    bool hasGLExtension(const char* name) const override;
    DisplayGPULock* gpuLock() override { return m_lock; }
    int32_t planeX() const override;
    int32_t planeYFromBottom() const override;
    StagePlane* stagePlane() override { return this; }

protected:
    // A non-empty viewport presents by itself.
    void update() override;

private:
    bool directMode() const;
    // Clears the screen around the viewport, strip by strip.
    void clearAroundViewport();

    GLDisplayContext* m_context;
    GLContext3DDevice* m_device = nullptr;
    DisplayGPULock* m_lock;
    int32_t m_index;
    int32_t m_presentValue = 0;
    bool m_lost = false;
    bool m_presented = false;
};
