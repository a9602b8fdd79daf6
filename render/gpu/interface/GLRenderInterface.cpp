#include "render/gpu/interface/GLRenderInterface.h"

#include <algorithm>

#include "render/gpu/context/GLDisplayContext.h"
#include "render/gpu/context/GLPlatformContext.h"
#include "render/gpu/interface/GLTexture.h"

GLRenderInterface::GLRenderInterface(GLDisplayContext& context) : m_context(context) {}

bool GLRenderInterface::setupTextureFormats() {
    const GLPlatformContext* platform = m_context.platformContext();
    if (platform == nullptr)
        return false;
    const GLCapabilities& caps = platform->caps();
    m_formats = deviceTextureFormats(caps.use16BitTextures, caps.extensions.textureFormatBGRA8888 != 0);
    m_maxTextureSize = caps.maxTextureSize;
    m_unpackSubimage = caps.extensions.unpackSubimage != 0;
    return true;
}

void GLRenderInterface::clampTextureSize(int32_t& width, int32_t& height) const {
    width = std::min(width, m_maxTextureSize);
    height = std::min(height, m_maxTextureSize);
}

std::unique_ptr<GLTexture> GLRenderInterface::createTexture() {
    return std::make_unique<GLTexture>();
}

bool GLRenderInterface::beginFrame() {
    return m_context.makeCurrent();
}

bool GLRenderInterface::drainErrors() {
    return m_context.checkGLErrors() == 0;
}
