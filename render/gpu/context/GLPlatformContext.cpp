#include "render/gpu/context/GLPlatformContext.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstdio>

#include "render/gpu/context/GLEntryPoints.h"
#include "render/gpu/context/GLExtensionLevels.h"
#include "render/gpu/context/GLRenderTargetHost.h"
#include "render/gpu/context/GLHelpers.h"

namespace {

// NV's coverage multisampling (not in the OpenGL ES headers).
constexpr GLenum kNumMultisampleCoverageModesNV = 0x8E12;
constexpr GLenum kMultisampleCoverageModesNV = 0x8E13;

const char* glText(GLenum name) {
    return reinterpret_cast<const char*>(glGetString(name));
}

bool sameColour(const SurfaceConfig& a, const SurfaceConfig& b) {
    return a.redBits == b.redBits && a.greenBits == b.greenBits && a.blueBits == b.blueBits &&
           a.alphaBits == b.alphaBits && a.depthAndStencil == b.depthAndStencil &&
           a.allowRetained == b.allowRetained && a.allowOffscreenSamples == b.allowOffscreenSamples &&
           a.allowOffscreenCoverage == b.allowOffscreenCoverage;
}

}  // namespace

bool GLPlatformContext::takeDrawableChanged() {
    const bool changed = m_drawableChanged;
    m_drawableChanged = false;
    return changed;
}

bool GLPlatformContext::init(SurfaceConfig* out) {
    *out = SurfaceConfig{};
    if (!m_host->getSurfaceConfig(*out))
        return false;
    m_config = *out;
    m_caps = GLCapabilities{};
    m_caps.allowSamples = m_config.allowOffscreenSamples;
    m_caps.allowCoverage = m_config.allowOffscreenCoverage;
    m_caps.allowRetained = m_config.allowRetained;
    if (!bindContextAndLayer() || !probeGL() || !probeRenderTargetCaps()) {
        shutdown();
        return false;
    }
    sortSampleConfigsIntoLevels(m_sampleConfigs, m_caps, m_levelTable);
    return true;
}

int32_t GLPlatformContext::updateConfig(SurfaceConfig* out) {
    SurfaceConfig fresh;
    if (!m_host->getSurfaceConfig(fresh)) {
        m_changeFlags |= kConfigUnavailable;
        releaseBuffers();
        return m_changeFlags;
    }
    m_changeFlags &= ~kConfigUnavailable;
    if (fresh.drawableId != m_config.drawableId)
        m_changeFlags |= kConfigChangedDrawable;
    if (fresh.view != m_config.view || fresh.forceChange)
        m_changeFlags |= kConfigChangedView;
    if (fresh.presentable != m_config.presentable)
        m_changeFlags |= kConfigChangedPresentable;
    if (fresh.fullScreen != m_config.fullScreen)
        m_changeFlags |= kConfigChangedFullScreen;
    if (!sameColour(fresh, m_config))
        m_changeFlags |= kConfigChangedFormat;
    if (fresh.pixelWidth != m_config.pixelWidth || fresh.pixelHeight != m_config.pixelHeight)
        m_changeFlags |= kConfigChangedSize;
    m_config = fresh;
    *out = fresh;
    return m_changeFlags;
}

std::string GLPlatformContext::extensionString() const {
    const char* extensions = glText(GL_EXTENSIONS);
    return extensions != nullptr ? extensions : "";
}

void* GLPlatformContext::entryPoint(const char* name, int32_t level) const {
    if (level == 0)
        return nullptr;
    char full[128];
    std::snprintf(full, sizeof full, "%s%s", name, glExtensionSuffix(level));
    return procAddress(full);
}

bool GLPlatformContext::probeGL() {
    parseGLVersion(glText(GL_VERSION), m_caps.versionMajor, m_caps.versionMinor);
    m_caps.apiKind = kGLApiOpenGLES;
    m_caps.vendor = glVendorOf(glText(GL_VENDOR));
    GLint textureSize = 0;
    GLint renderbufferSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &textureSize);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbufferSize);
    m_caps.maxTextureSize = std::min(textureSize, renderbufferSize);

    if (glText(GL_EXTENSIONS) == nullptr)
        return false;
    const std::string text = extensionString();
    const char* extensions = text.c_str();
    GLExtensionLevels& levels = m_caps.extensions;
    GLEntryPoints& entries = GLEntryPoints::get();
    levels.unpackSubimage = glExtensionLevel(extensions, "unpack_subimage");
    levels.framebufferObject = glExtensionLevel(extensions, "framebuffer_object");
    if (levels.framebufferObject == 0) {
        // Framebuffer objects are core from OpenGL ES 2.0.
        if (m_caps.apiKind != kGLApiOpenGLES || m_caps.versionMajor < 2)
            return false;
        levels.framebufferObject = 1;
    }
    levels.framebufferObjectLevel = levels.framebufferObject == 3 ? 0 : levels.framebufferObject;
    levels.shaderFramebufferFetch = glExtensionLevel(extensions, "shader_framebuffer_fetch");
    if (levels.shaderFramebufferFetch != 5)
        levels.shaderFramebufferFetch = 0;
    levels.bgra = glExtensionLevel(extensions, "bgra");
    levels.textureFormatBGRA8888 =
        levels.bgra != 0 ? levels.bgra : glExtensionLevel(extensions, "texture_format_BGRA8888");
    levels.framebufferMultisample = glExtensionLevel(extensions, "framebuffer_multisample");
    entries.renderbufferStorageMultisample = reinterpret_cast<GLEntryPoints::RenderbufferStorageMultisample>(
        entryPoint("glRenderbufferStorageMultisample", levels.framebufferMultisample));
    levels.framebufferMultisampleCoverage = glExtensionLevel(extensions, "framebuffer_multisample_coverage");
    entries.renderbufferStorageMultisampleCoverage =
        reinterpret_cast<GLEntryPoints::RenderbufferStorageMultisampleCoverage>(
            entryPoint("glRenderbufferStorageMultisampleCoverage", levels.framebufferMultisampleCoverage));
    levels.coverageSample = glExtensionLevel(extensions, "coverage_sample");
    levels.s3tcUpdate = glExtensionLevel(extensions, "texture_compression_s3tc_update");
    levels.framebufferBlit = glExtensionLevel(extensions, "framebuffer_blit");
    entries.blitFramebuffer = reinterpret_cast<GLEntryPoints::BlitFramebuffer>(
        entryPoint("glBlitFramebuffer", levels.framebufferBlit));
    entries.resolveMultisampleFramebuffer = nullptr;
    if (levels.framebufferMultisample == 6)
        entries.resolveMultisampleFramebuffer =
            reinterpret_cast<GLEntryPoints::ResolveMultisampleFramebuffer>(
                entryPoint("glResolveMultisampleFramebuffer", 6));
    m_caps.packedDepthStencil = glExtensionLevel(extensions, "packed_depth_stencil") != 0;
    levels.discardFramebuffer = glExtensionLevel(extensions, "discard_framebuffer");
    entries.discardFramebuffer = reinterpret_cast<GLEntryPoints::DiscardFramebuffer>(
        entryPoint("glDiscardFramebuffer", levels.discardFramebuffer));
    if (entries.discardFramebuffer == nullptr)
        levels.discardFramebuffer = 0;

    probeSampleConfigs();
    if (levels.s3tcUpdate != 0)
        levels.bgra = levels.textureFormatBGRA8888 = 0;
    return true;
}

void GLPlatformContext::probeSampleConfigs() {
    const GLExtensionLevels& levels = m_caps.extensions;
    m_sampleConfigs.assign(1, SampleConfig{});
    if (levels.framebufferMultisampleCoverage != 0) {
        GLint modeCount = 0;
        glGetIntegerv(kNumMultisampleCoverageModesNV, &modeCount);
        std::vector<GLint> modes(size_t(std::max(modeCount, 0)) * 2);
        if (!modes.empty())
            glGetIntegerv(kMultisampleCoverageModesNV, modes.data());
        for (size_t mode = 0; mode + 1 < modes.size(); mode += 2)
            m_sampleConfigs.push_back({0, modes[mode + 1], modes[mode], 0, 0});
    }
    if (levels.framebufferMultisample != 0) {
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES_APPLE, &maxSamples);
        GLuint scratch = 0;
        glGenRenderbuffers(1, &scratch);
        glBindRenderbuffer(GL_RENDERBUFFER, scratch);
        for (GLint count = 2; count <= maxSamples; count++) {
            clearGLErrors();
            GLEntryPoints::get().storageMultisample(GL_RENDERBUFFER, count, GL_RGBA8_OES, 16, 16);
            if (glGetError() == GL_NO_ERROR)
                m_sampleConfigs.push_back({0, count, 0, 0, 0});
        }
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glDeleteRenderbuffers(1, &scratch);
    }
    if (levels.coverageSample != 0)
        m_sampleConfigs.push_back({0, 0, 4, 0, 1});
}
