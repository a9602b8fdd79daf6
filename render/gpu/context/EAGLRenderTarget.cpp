#include "render/gpu/context/EAGLRenderTarget.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdlib>
#include <cstring>

#include "platform/ioskit/DeviceProfile.h"
#include "platform/ioskit/EAGLLayer.h"
#include "platform/ioskit/GLContext.h"
#include "platform/ioskit/GLES2Extensions.h"
#include "render/gpu/context/GLEntryPoints.h"
#include "render/gpu/context/GLExtensionLevels.h"
#include "render/gpu/context/GLRenderTargetHost.h"

namespace {

bool isRGB565Format(int32_t index) {
    return (index >= 6 && index <= 11) || (index >= 18 && index <= 23) || (index >= 28 && index <= 31);
}

}  // namespace

const RenderTargetFormat* EAGLRenderTarget::formats(int32_t /*selector*/, int32_t& count) const {
    count = kEAGLFormatCount;
    return eaglFormatTable();
}

// Formats 28 to 31 have 5-6-5 colour by their bits and get that storage.
bool EAGLRenderTarget::selectFormat(int32_t selector, int32_t index) {
    if (selector >= 0 && selector < kSelectorCount)
        m_chosenFormat[size_t(selector)] = index;
    const bool known = index >= 0 && index < kEAGLFormatCount;
    const bool retained = known && eaglFormatTable()[index].retainedBacking;
    const bool rgb565 = known && isRGB565Format(index);
    m_layer->setDrawableProperties(
        retained, rgb565 ? ioskit::EAGLColorFormat::kRGB565 : ioskit::EAGLColorFormat::kRGBA8);
    m_layerChanged = true;
    return true;
}

bool EAGLRenderTarget::createBuffers() {
    if (m_renderbuffer != 0 && m_layerChanged) {
        glFlush();
        glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffer);
        m_layer->detachRenderbufferStorage();
    } else if (m_renderbuffer == 0) {
        while (glGetError() != GL_NO_ERROR) {
        }
        glGenRenderbuffers(1, &m_renderbuffer);
        if (glGetError() != GL_NO_ERROR)
            return false;
    }
    if (m_layerChanged) {
        m_layerChanged = false;
        glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffer);
        if (!m_layer->renderbufferStorageFromDrawable())
            return false;
        m_storageChanged = true;
    }
    clearChangeFlags();
    return true;
}

void EAGLRenderTarget::releaseBuffers() {
    if (m_renderbuffer == 0)
        return;
    glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffer);
    m_layer->detachRenderbufferStorage();
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glDeleteRenderbuffers(1, &m_renderbuffer);
    m_renderbuffer = 0;
    // New storage must be given before the next present.
    m_layerChanged = true;
}

bool EAGLRenderTarget::makeCurrent() {
    return ioskit::GLContext::setCurrentContext(m_context);
}

void EAGLRenderTarget::attachToFramebuffer(uint32_t& renderbuffer, bool& storageChanged) {
    renderbuffer = m_renderbuffer;
    storageChanged = m_storageChanged;
    m_storageChanged = false;
}

bool EAGLRenderTarget::present() {
    glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffer);
    if (m_canDiscard) {
        const GLenum attachments[] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
        GLEntryPoints::get().discard(GL_FRAMEBUFFER, 2, attachments);
    }
    return m_layer->presentRenderbuffer(0, m_layer->height());
}

bool EAGLRenderTarget::drawableSize(int32_t& width, int32_t& height) const {
    if (m_renderbuffer == 0)
        return false;
    GLint bound = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &bound);
    glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffer);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
    glBindRenderbuffer(GL_RENDERBUFFER, GLuint(bound));
    return true;
}

bool EAGLRenderTarget::bindContextAndLayer() {
    m_context = host()->renderContext();
    m_layer = host()->stageLayer();
    if (m_context == nullptr || m_layer == nullptr || !makeCurrent())
        return false;
    m_layer->setOpaque(true);
    m_layerChanged = true;
    return true;
}

bool EAGLRenderTarget::probeRenderTargetCaps() {
    GLCapabilities& caps = mutableCaps();
    caps.exactColour = caps.exactAlpha = false;
    caps.maxAntialiasLevel = 2;
    caps.allowSamples = true;
    caps.allowCoverage = caps.allowLayerSamples = caps.allowLayerCoverage = caps.fillSupersample = false;
    caps.use16BitTextures = caps.preferRGBA4Renderbuffers = false;
    caps.textureColourAttachments = true;
    const std::string extensions = extensionString();
    if (glExtensionLevel(extensions.c_str(), "texture_2D_limited_npot") == 6) {
        caps.limitedNPOT = false;
    } else {
        const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        caps.limitedNPOT = renderer != nullptr && (std::strstr(renderer, "PowerVR") != nullptr ||
                                                   std::strstr(renderer, "Apple Software") != nullptr);
    }
    caps.packedDepthStencil = true;
    caps.allowRetained = false;
    caps.renderInterfaceFlag = true;
    caps.extensions.textureFormatBGRA8888 = 0;
    m_canDiscard = glExtensionLevel(extensions.c_str(), "discard_framebuffer") == 4;
    if (std::strtof(ioskit::currentDevice().systemVersion.c_str(), nullptr) >= 6.0f)
        caps.projectiveTextureLookup = false;
    return true;
}

void* EAGLRenderTarget::procAddress(const char* name) const {
    return ioskit::GLES2Extensions::procAddress(name);
}

std::string EAGLRenderTarget::extensionString() const {
    return ioskit::GLES2Extensions::extensionString();
}
