// GLTextureHolder: the texture the render interface keeps for one bitmap
// core. It remembers whether the texture holds the core's current pixels;
// any change or write to the pixels makes the next upload send them again.
#pragma once

#include <cstdint>

#include "render/bitmap/CoreTextureInterface.h"
#include "render/gpu/interface/GLTexture.h"

class GLRenderInterface;

class GLTextureHolder final : public TextureHolder {
public:
    explicit GLTextureHolder(GLRenderInterface& owner) : m_owner(owner) {}
    // Deletes the texture through the interface that made it.
    ~GLTextureHolder() override;

    bool isUploaded(CoreTextureInterface& ri) const override;
    void discard(CoreTextureInterface& ri, int32_t argument) override;
    // a is the texture unit, b the filter code (GLTexture::bind).
    bool bind(CoreTextureInterface& ri, int32_t a, int32_t b) override;
    void changed(int32_t a, int32_t b) override;
    void beginWrite(CoreTextureInterface& ri) override;
    bool allocate(CoreTextureInterface& ri, int32_t width, int32_t height, int32_t formatCode) override;
    bool upload(CoreTextureInterface& ri, int32_t x, int32_t y, int32_t width, int32_t height,
                const uint8_t* pixels, int32_t rowBytes, int32_t formatCode, const uint32_t* palette) override;

    const GLTexture& texture() const { return m_texture; }

private:
    // Only the interface that made the holder drives its texture.
    bool isOwner(const CoreTextureInterface& ri) const;

    GLRenderInterface& m_owner;
    GLTexture m_texture;
    bool m_uploaded = false;
};
