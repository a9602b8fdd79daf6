#include "render/gpu/interface/GLTextureHolder.h"

#include "render/gpu/interface/GLRenderInterface.h"

GLTextureHolder::~GLTextureHolder() {
    m_texture.release(m_owner, false);
}

bool GLTextureHolder::isOwner(const CoreTextureInterface& ri) const {
    return &ri == static_cast<const CoreTextureInterface*>(&m_owner);
}

bool GLTextureHolder::isUploaded(CoreTextureInterface& ri) const {
    return isOwner(ri) && m_uploaded && m_texture.isValid();
}

void GLTextureHolder::discard(CoreTextureInterface&, int32_t) {
    m_uploaded = false;
}

bool GLTextureHolder::bind(CoreTextureInterface& ri, int32_t a, int32_t b) {
    return isOwner(ri) && m_texture.bind(m_owner, a, b);
}

void GLTextureHolder::changed(int32_t, int32_t) {
    m_uploaded = false;
}

void GLTextureHolder::beginWrite(CoreTextureInterface&) {
    m_uploaded = false;
}

bool GLTextureHolder::allocate(CoreTextureInterface& ri, int32_t width, int32_t height, int32_t formatCode) {
    m_uploaded = false;
    return isOwner(ri) && m_texture.allocate(m_owner, width, height, formatCode);
}

bool GLTextureHolder::upload(CoreTextureInterface& ri, int32_t x, int32_t y, int32_t width, int32_t height,
                             const uint8_t* pixels, int32_t rowBytes, int32_t formatCode,
                             const uint32_t* palette) {
    // Palette entries are 0xAARRGGBB words: blue, green, red, alpha bytes.
    m_uploaded = isOwner(ri) && m_texture.upload(m_owner, x, y, width, height, pixels, rowBytes, formatCode,
                                                 reinterpret_cast<const uint8_t*>(palette));
    return m_uploaded;
}
