// The render interface's surface targets: textures with a framebuffer and
// a stencil of their own, which a display object's subtree draws into when
// it is composited as one bitmap (cached as a bitmap or filtered), and
// which take the rows of pixels drawn in software for the GPU pass. Their
// rows run top first, as the filters read them. Targets nest as the
// subtrees do: a surface drawn inside another takes the next target, and
// each is handed back in the reverse order. Textures grow to the largest
// size asked and are kept for later frames.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "render/gpu/context/GLColourTargetStorage.h"
#include "render/gpu/interface/GLRenderTarget.h"

class GpuSurfaceTarget final : public GLRenderTarget {
public:
    GpuSurfaceTarget() = default;
    ~GpuSurfaceTarget() override = default;
    GpuSurfaceTarget(const GpuSurfaceTarget&) = delete;
    GpuSurfaceTarget& operator=(const GpuSurfaceTarget&) = delete;

    // Storage of at least the size (8-bit RGBA, 24-bit depth, 8-bit
    // stencil); the target then covers exactly width × height. False when
    // GL refuses the storage.
    bool prepare(int32_t width, int32_t height);
    // Replaces the rows of the top-left width × height texels with 32-bit
    // premultiplied pixels (0xAARRGGBB words, rowBytes apart).
    void uploadRows(const uint8_t* pixels, int32_t rowBytes, int32_t width, int32_t height);
    // Deletes the GL objects (the context may be gone).
    void release();

    bool begin(GLRenderInterface& ri, int32_t flag, int32_t value) override;
    void end(GLRenderInterface&) override {}
    bool bind(GLRenderInterface& ri) override;
    // The covered size, not the storage's.
    int32_t width() const override { return m_width; }
    int32_t height() const override { return m_height; }
    bool isStageSurface() const override { return false; }

    uint32_t texture() const { return m_objects.texture; }
    uint32_t framebuffer() const { return m_objects.framebuffer; }
    int32_t storageWidth() const { return m_storageWidth; }
    int32_t storageHeight() const { return m_storageHeight; }

private:
    GLColourTargetObjects m_objects;
    int32_t m_storageWidth = 0;
    int32_t m_storageHeight = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    std::vector<uint8_t> m_converted;
};

class GpuSurfaceTargets {
public:
    ~GpuSurfaceTargets() { release(); }

    // The next free target, prepared for the size; null when GL refuses
    // it (nothing is then taken).
    GpuSurfaceTarget* acquire(int32_t width, int32_t height);
    // Hands back the target acquire gave last.
    void giveBack();
    int32_t inUse() const { return m_inUse; }
    // Deletes every target's GL objects.
    void release();

private:
    std::vector<std::unique_ptr<GpuSurfaceTarget>> m_targets;
    int32_t m_inUse = 0;
};
