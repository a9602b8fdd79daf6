#include "render/gpu/interface/GLRenderInterface.h"

#include <algorithm>

#include "render/gpu/context/GLDisplayContext.h"
#include "render/gpu/context/GLPlatformContext.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/gpu/interface/GLTexture.h"
#include "render/gpu/interface/GLTextureHolder.h"
#include "render/gpu/shape/GPUShapeLists.h"
#include "render/gpu/filters/GpuFilterTargets.h"
#include "render/gpu/interface/GpuSurfaceTargets.h"
#include "render/gpu/text/GlyphAtlas.h"

GLRenderInterface::GLRenderInterface(GLDisplayContext& context)
    : m_context(context), m_morphShapeBuilder(m_shapeBuilder) {
    m_geometryCache.setBudget(kGeometryBudget);
    if (const GLPlatformContext* platform = m_context.platformContext()) {
        const GLCapabilities& caps = platform->caps();
        m_hasFramebufferFetch = caps.extensions.shaderFramebufferFetch != 0;
        m_hasCoverageSample = caps.extensions.coverageSample != 0;
        m_clipWithStencil = caps.clipWithStencil;
        m_maxSampleLevel = caps.maxAntialiasLevel;
        m_projectiveLookup = caps.projectiveTextureLookup;
    }
}

GLRenderInterface::~GLRenderInterface() {
    // Each release unregisters its core.
    while (!m_cores.empty())
        (*m_cores.begin())->releaseTextureBacking();
    releaseGpuResources();
}

std::unique_ptr<TextureHolder> GLRenderInterface::createBacking(SBitmapCore&) {
    return std::make_unique<GLTextureHolder>(*this);
}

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
    settleBatch();
    return m_context.makeCurrent();
}

bool GLRenderInterface::drainErrors() {
    settleBatch();
    return m_context.checkGLErrors() == 0;
}

GpuFilterTargets& GLRenderInterface::filterTargets() {
    settleBatch();
    if (m_filterTargets == nullptr)
        m_filterTargets = std::make_unique<GpuFilterTargets>();
    return *m_filterTargets;
}

bool GLRenderInterface::bindGradientRamp(const GradientFill& gradient, int32_t unit) {
    settleBatch();
    return m_ramps.find(gradient, nullptr).bind(*this, unit);
}
