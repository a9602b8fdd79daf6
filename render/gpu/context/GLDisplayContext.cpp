#include "render/gpu/context/GLDisplayContext.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdio>

#include "diagnostics/Telemetry.h"
#include "platform/ioskit/EAGLLayer.h"
#include "render/gpu/context/EAGLRenderTarget.h"
#include "render/gpu/context/GLBlitPrograms.h"
#include "render/gpu/context/GLFramebuffer.h"
#include "render/gpu/context/GLRenderTargetHost.h"
#include "render/gpu/context/GLStage3DPlane.h"
#include "render/gpu/context/GLStageVideoPlane.h"

namespace {

constexpr int32_t kTagFormatChoice = DisplayGPULock::kTagContext;
constexpr int32_t kTagDriverInfo = 14;

}  // namespace

GLDisplayContext::GLDisplayContext(const GLDisplayTarget& target, int32_t width, int32_t height)
    : DisplayContext(target.view), m_target(target) {
    if (width > 0 && height > 0)
        m_projection = {2.0f / float(width), -2.0f / float(height), -1.0f, 1.0f};
    m_drawableWidth = width;
    m_drawableHeight = height;
    setCurrentSize(width, height);
    m_platform = std::make_unique<EAGLRenderTarget>(target.host);
    SurfaceConfig config;
    if (!m_platform->init(&config)) {
        m_platform.reset();
    } else {
        m_useOffscreen = m_platform->prefersOffscreen();
    }
    m_blitPrograms = std::make_unique<GLBlitPrograms>(*this);
}

GLDisplayContext::~GLDisplayContext() {
    commonRelease();
    makeCurrent();
    // A Stage3D plane still registered draws nothing more.
    if (m_stage3DPlane != nullptr)
        m_stage3DPlane->forgetContext();
    setStageVideoPlane(nullptr, 0);
    m_ownedVideoPlane.reset();
    m_framebufferPool.clear();
    m_screenFramebuffer.reset();
    m_blitPrograms.reset();
    if (m_platform != nullptr)
        m_platform->shutdown();
    m_platform.reset();
}

bool GLDisplayContext::makeCurrent() {
    return m_platform != nullptr && m_platform->makeCurrent();
}

std::unique_ptr<GLFramebuffer> GLDisplayContext::acquireFramebuffer(bool flat, int32_t width,
                                                                    int32_t height) {
    // A flat request takes the first flat one; otherwise the one wasting
    // the least area, among those whose score is not absurd.
    constexpr int64_t kScoreLimit = 0x0FFFFFFF;
    size_t chosen = m_framebufferPool.size();
    int64_t best = kScoreLimit;
    for (size_t index = 0; index < m_framebufferPool.size(); index++) {
        const GLFramebuffer& spare = *m_framebufferPool[index];
        if (spare.isFlat() != flat)
            continue;
        if (flat) {
            chosen = index;
            break;
        }
        const int64_t markWidth = spare.markWidth();
        const int64_t markHeight = spare.markHeight();
        const int64_t score =
            std::max<int64_t>(markWidth, width) * std::max<int64_t>(markHeight, height) * 3 -
            int64_t(width) * height - 2 * markWidth * markHeight;
        if (score < best) {
            best = score;
            chosen = index;
        }
    }
    std::unique_ptr<GLFramebuffer> framebuffer;
    if (chosen < m_framebufferPool.size()) {
        framebuffer = std::move(m_framebufferPool[chosen]);
        m_framebufferPool[chosen] = std::move(m_framebufferPool.back());
        m_framebufferPool.pop_back();
    } else {
        framebuffer = std::make_unique<GLFramebuffer>(*this);
    }
    framebuffer->setOffscreenSize(width, height);
    framebuffer->setFlat(flat);
    framebuffer->setLevel(antialiasLevel());
    framebuffer->setDepthAndStencil(m_platform != nullptr && m_platform->config().depthAndStencil);
    return framebuffer;
}

void GLDisplayContext::returnFramebuffer(std::unique_ptr<GLFramebuffer> framebuffer) {
    if (framebuffer != nullptr)
        m_framebufferPool.push_back(std::move(framebuffer));
}

bool GLDisplayContext::setAntialiasLevel(int32_t quality, bool apply) {
    const int32_t maxLevel = m_platform != nullptr ? m_platform->caps().maxAntialiasLevel : 0;
    if (!m_formats.setLevelForQuality(quality, maxLevel) || !apply)
        return true;
    return chooseFormatAndBuffers(false, true);
}

bool GLDisplayContext::chooseFormatAndBuffers(bool reselect, bool rebuild) {
    if (rebuild)
        releaseGL();
    const DisplayGPULockHolder hold(&gpuLock(), kTagFormatChoice, this);
    if (m_platform == nullptr)
        return false;
    const FormatWants wants{renderKind() == 1 ? 1 : 2, m_platform->config().depthAndStencil};
    if ((reselect && !m_formats.selectFormats(*m_platform, wants, m_useOffscreen)) || !applyFormat())
        return false;
    if (!m_platform->createBuffers()) {
        if (m_platform->takeDrawableChanged())
            checkGLErrors();
        return false;
    }
    return makeCurrent();
}

bool GLDisplayContext::applyFormat() {
    AppliedFormat applied;
    const bool selected = m_formats.applyFormat(*m_platform, m_useOffscreen, applied);
    if (m_formats.formatSet() < 0)
        return selected;
    m_retainsContents = applied.retainsContents;
    m_multisampled = applied.multisampled;
    m_drawingOffscreen = applied.offscreen;
    if (applied.offscreen) {
        if (m_screenFramebuffer == nullptr)
            m_screenFramebuffer = std::make_unique<GLFramebuffer>(*this);
        m_screenFramebuffer->setFlat(renderKind() == 1);
        m_screenFramebuffer->setLevel(applied.level);
        m_screenFramebuffer->setDepthAndStencil(m_platform->config().depthAndStencil);
    } else if (m_screenFramebuffer != nullptr) {
        m_screenFramebuffer->releaseGpuResources();
    }
    return selected;
}

bool GLDisplayContext::initialize() {
    if (m_platform == nullptr || !setAntialiasLevel(m_target.host->stageQuality(), false))
        return false;
    SurfaceConfig config;
    if ((m_platform->updateConfig(&config) & kConfigUnavailable) != 0)
        return false;
    if (!chooseFormatAndBuffers(true, true) || !bindRenderTarget(true, nullptr, true))
        return false;
    m_stateDirty = kDirtyAll;
    glDisable(GL_SCISSOR_TEST);
    clearScreen();
    updateProjection();
    m_blitPrograms->agrees();
    reportDriverStrings();
    return allAgree();
}

void GLDisplayContext::reportDriverStrings() {
    Telemetry* telemetry = m_target.telemetry;
    if (telemetry == nullptr || !telemetry->isActive())
        return;
    const struct {
        const char* metric;
        GLenum name;
    } strings[] = {
        {".platform.gpu.vendor", GL_VENDOR},
        {".platform.gpu.renderer", GL_RENDERER},
        {".platform.gpu.version", GL_VERSION},
        {".platform.gpu.shadinglanguageversion", GL_SHADING_LANGUAGE_VERSION},
    };
    telemetry->sendStringMetric(".platform.gpu.kind", "opengles2");
    for (const auto& each : strings) {
        const auto* text = reinterpret_cast<const char*>(glGetString(each.name));
        telemetry->sendStringMetric(each.metric, text != nullptr ? text : "unknown");
    }
}

void GLDisplayContext::releaseGL() {
    commonRelease();
}

void GLDisplayContext::commonRelease() {
    {
        const DisplayGPULockHolder hold(&gpuLock(), DisplayGPULock::kTagContext, this);
        if (makeCurrent())
            m_blitPrograms->notify();
    }
    // The Stage3D context goes with the GL objects it drew with.
    if (view() != nullptr)
        view()->disposeStage3DContext();
    m_stage3DPresents = false;
    notifyAll();
    m_formats.forgetFormatSet();
    if (m_platform != nullptr)
        m_platform->releaseBuffers();
}

bool GLDisplayContext::resizeBuffers() {
    if (m_platform == nullptr)
        return false;
    SurfaceConfig config;
    const int32_t changed = m_platform->updateConfig(&config);
    if ((changed & kConfigUnavailable) != 0)
        return false;
    if (changed != 0) {
        // A new size needs the layer's storage again, which applying the
        // format asks for; new formats and buffers only for more.
        const bool rebuild = (changed & ~(kConfigChangedSize | kConfigChangedFormat)) != 0;
        if (!chooseFormatAndBuffers(changed != kConfigChangedSize, rebuild))
            return false;
        if (rebuild && !allAgree())
            return false;
    }
    if (config.pixelWidth > 0 && config.pixelHeight > 0) {
        m_drawableWidth = config.pixelWidth;
        m_drawableHeight = config.pixelHeight;
        if (!bindRenderTarget(true, nullptr, true))
            return false;
        m_stateDirty = kDirtyAll;
        glDisable(GL_SCISSOR_TEST);
    }
    clearScreen();
    updateProjection();
    return true;
}

void GLDisplayContext::updateProjection() {
    int32_t width = 0;
    int32_t height = 0;
    if (m_platform != nullptr && m_platform->drawableSize(width, height) && width > 0 && height > 0) {
        m_drawableWidth = width;
        m_drawableHeight = height;
        m_projection = {2.0f / float(width), -2.0f / float(height), -1.0f, 1.0f};
    }
}

void GLDisplayContext::bindFramebuffer(uint32_t name) {
    if (name == m_boundFramebuffer && (m_stateDirty & kDirtyFramebuffer) == 0)
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, name);
    m_boundFramebuffer = name;
    m_stateDirty &= ~kDirtyFramebuffer;
}

void GLDisplayContext::noteFramebufferDeleted(uint32_t name) {
    if (name == m_boundFramebuffer)
        m_stateDirty |= kDirtyFramebuffer;
}

void GLDisplayContext::setViewport(const SRECT& rect, float scale) {
    if (scale != m_viewportScale)
        m_stateDirty |= kDirtyViewportScale;
    if (rect.xmin != m_viewport.xmin || rect.xmax != m_viewport.xmax || rect.ymin != m_viewport.ymin ||
        rect.ymax != m_viewport.ymax)
        m_stateDirty |= kDirtyViewport;
    m_viewportScale = scale;
    m_viewport = rect;
    glViewport(rect.xmin, rect.ymin, rect.xmax - rect.xmin, rect.ymax - rect.ymin);
    m_stateDirty &= ~kDirtyViewport;
}

bool GLDisplayContext::bindRenderTarget(bool resetSize, const SRECT* rect, bool setViewport) {
    if (m_drawingOffscreen && m_screenFramebuffer != nullptr) {
        if (resetSize) {
            m_screenFramebuffer->setScreenSize(m_drawableWidth, m_drawableHeight);
            if (m_useOffscreen) {
                uint32_t renderbuffer = 0;
                bool storageChanged = false;
                m_platform->attachToFramebuffer(renderbuffer, storageChanged);
                if (!m_screenFramebuffer->attachExternalRenderbuffer(renderbuffer, storageChanged))
                    return false;
            }
        }
        return m_screenFramebuffer->bind(rect, setViewport);
    }
    bindFramebuffer(0);
    if (setViewport)
        this->setViewport(rect != nullptr ? *rect : SRECT{0, m_drawableWidth, 0, m_drawableHeight}, 1.0f);
    return true;
}

int32_t GLDisplayContext::checkGLErrors() {
    int32_t last = 0;
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        last = int32_t(error);
        if (error == GL_OUT_OF_MEMORY && !m_outOfMemoryReported) {
            m_outOfMemoryReported = true;
            std::fprintf(stderr, "render_gpu: the GL context is out of memory\n");
        }
    }
    return last;
}

void GLDisplayContext::clearScreen() {
    int32_t colour = m_platform != nullptr ? m_platform->caps().clearColour : -1;
    const int32_t stage = m_target.host->stageColour();
    if (stage >= 0)
        colour = stage;
    const float alpha = 1.0f;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(float((colour >> 16) & 0xff) / 255.0f * alpha, float((colour >> 8) & 0xff) / 255.0f * alpha,
                 float(colour & 0xff) / 255.0f * alpha, alpha);
    glClear(GL_COLOR_BUFFER_BIT);
    cutVideoViewHoles();
}

void GLDisplayContext::cutVideoViewHoles() {
    // Platform video views lie behind the screen: they show only through
    // transparent holes, and only where the stage fills the screen as is.
    DisplayContextView* shown = view();
    if (renderKind() != 1 || shown == nullptr || !shown->hasStageVideo() || !shown->stageVideoViewReady())
        return;
    SRECT stage{};
    SRECT screen{};
    computeLayout(&stage, &screen, nullptr, nullptr);
    if (stage.xmin != screen.xmin || stage.xmax != screen.xmax || stage.ymin != screen.ymin ||
        stage.ymax != screen.ymax)
        return;
    const ioskit::EAGLLayer* layer = m_target.host->stageLayer();
    const int32_t layerHeight = layer != nullptr ? layer->height() : drawableHeight();
    glEnable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    for (const SRECT& rect : shown->stageVideoRects()) {
        if (rect.xmin >= rect.xmax || rect.ymin >= rect.ymax)
            continue;
        glScissor(rect.xmin, layerHeight - rect.ymax, rect.xmax - rect.xmin, rect.ymax - rect.ymin);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
}

void GLDisplayContext::resetGLState() {
    const int32_t units = renderKind() == 1 ? 3 : 8;
    const bool direct = renderKind() == 1;
    for (int32_t unit = 0; unit < units; unit++) {
        glActiveTexture(GL_TEXTURE0 + GLenum(unit));
        glBindTexture(GL_TEXTURE_2D, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, direct ? GL_NEAREST : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, direct ? GL_NEAREST : GL_NEAREST_MIPMAP_LINEAR);
    }
    glUseProgram(0);
    glDisable(GL_BLEND);
    glCullFace(GL_BACK);
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glStencilMask(0xffffffffu);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    for (GLuint attribute = 0; attribute < 8; attribute++)
        glDisableVertexAttribArray(attribute);
}

void GLDisplayContext::present() {
    if (m_platform == nullptr || !m_platform->config().presentable)
        return;
    const TelemetrySpan span(m_target.telemetry, ".rend.screen");
    if (m_stage3DPresents)
        return;
    DisplayGPULock& lock = gpuLock();
    lock.section.enter();
    const bool presentedLast = lock.lastUserTag == DisplayGPULock::kTagPresent && lock.lastUserObject == this;
    lock.lastUserTag = DisplayGPULock::kTagPresent;
    lock.lastUserObject = this;
    if (makeCurrent() && bindRenderTarget(false, nullptr, true) &&
        (!m_drawingOffscreen || m_screenFramebuffer->resolve(nullptr))) {
        if (!presentedLast)
            resetGLState();
        prepareScreen();
        drawStageCanvas();
        checkGLErrors();
        const TelemetrySpan swap(m_target.telemetry, ".rend.gl.swap");
        m_platform->present();
    }
    lock.leave();
}

bool GLDisplayContext::driverInfo(std::string& out) {
    out = "OpenGLES2,";
    const DisplayGPULockHolder hold(&gpuLock(), kTagDriverInfo, this);
    if (!makeCurrent())
        return false;
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    out += renderer != nullptr ? renderer : "";
    out += ",";
    out += version != nullptr ? version : "";
    return true;
}
