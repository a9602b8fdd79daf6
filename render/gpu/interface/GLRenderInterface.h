// GLRenderInterface: the GPU renderer's side of a GL display context. So
// far only what textures need of it: the device's texture format table,
// the maximum texture size, making textures and the GL context current,
// and the texture holders of the bitmap cores it draws. The drawing of the
// display list comes with the rest of the interface.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>

#include "render/bitmap/CoreTextureInterface.h"
#include "render/gpu/interface/TextureFormats.h"

class GLDisplayContext;
class GLTexture;

class GLRenderInterface final : public CoreTextureInterface {
public:
    explicit GLRenderInterface(GLDisplayContext& context);
    // Takes their holders back from the cores still registered.
    ~GLRenderInterface() override;
    GLRenderInterface(const GLRenderInterface&) = delete;
    GLRenderInterface& operator=(const GLRenderInterface&) = delete;

    // Adapts the format table to the device and reads the maximum texture
    // size; false without a platform context.
    bool setupTextureFormats();
    const TextureFormatEntry& textureFormat(int32_t format) const { return m_formats[size_t(format)]; }
    bool formatNeedsSwap(int32_t format) const { return m_formats[size_t(format)].swap != 0; }
    int32_t maxTextureSize() const { return m_maxTextureSize; }
    void clampTextureSize(int32_t& width, int32_t& height) const;
    // GL takes rows longer than the image (GL_UNPACK_ROW_LENGTH).
    bool hasUnpackSubimage() const { return m_unpackSubimage; }

    std::unique_ptr<GLTexture> createTexture();

    // The bitmap cores' textures (GLTextureHolder). No texture format has
    // capability flags of the interface's own.
    std::unique_ptr<TextureHolder> createBacking(SBitmapCore& core) override;
    void registerCore(SBitmapCore& core) override { m_cores.insert(&core); }
    void unregisterCore(SBitmapCore& core) override { m_cores.erase(&core); }
    uint32_t formatCaps(int32_t) const override { return 0; }
    // Makes the GL context current for the calls that follow.
    bool beginFrame();
    // Drains GL's errors (an out-of-memory one is reported once); true
    // when there were none.
    bool drainErrors();

    GLDisplayContext& displayContext() const { return m_context; }

private:
    GLDisplayContext& m_context;
    TextureFormatTable m_formats{};
    int32_t m_maxTextureSize = 0;
    bool m_unpackSubimage = false;
    std::unordered_set<SBitmapCore*> m_cores;
};
