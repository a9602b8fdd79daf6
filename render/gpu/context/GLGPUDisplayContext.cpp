#include "render/gpu/context/GLGPUDisplayContext.h"

#include "render/gpu/context/GLFramebuffer.h"
#include "render/gpu/context/GLPlatformContext.h"
#include "render/gpu/context/GLRenderTextureCanvas.h"
#include "render/gpu/context/GLScreenTarget.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include "render/software/SubCanvas.h"

namespace {

// The lock tag of the frame's start.
constexpr int32_t kTagFrame = 5;

}  // namespace

GLGPUDisplayContext::GLGPUDisplayContext(const GLDisplayTarget& target, int32_t width, int32_t height)
    : GLDisplayContext(target, width, height),
      m_stageCanvas(makeStageCanvas(width, height, kGPUStageCanvasFlags)) {}

GLGPUDisplayContext::~GLGPUDisplayContext() {
    releaseGL();
    m_renderInterface.reset();
    m_stageCanvas.reset();
}

bool GLGPUDisplayContext::initialize() {
    if (!GLDisplayContext::initialize())
        return false;
    if (m_renderInterface != nullptr)
        return true;
    m_screenTarget = std::make_unique<GLScreenTarget>(*this);
    auto renderInterface = std::make_unique<GLRenderInterface>(*this);
    if (!renderInterface->setupTextureFormats())
        return false;
    renderInterface->setStageProvider(m_screenTarget.get());
    m_renderInterface = std::move(renderInterface);
    return true;
}

std::unique_ptr<GLRenderTextureCanvas> GLGPUDisplayContext::makeStageCanvas(int32_t width, int32_t height,
                                                                            uint32_t flags) const {
    auto canvas = std::make_unique<GLRenderTextureCanvas>(const_cast<GLGPUDisplayContext&>(*this), width,
                                                          height, flags);
    // The render interface draws the stage into the screen's target; the
    // canvas is only the software side's.
    canvas->setNoBacking(true);
    return canvas;
}

void GLGPUDisplayContext::releaseGL() {
    // Its programs, ramps and cached geometry go with the GL objects; the
    // interface stays for the rebuilt drawable (a new antialias level
    // rebuilds without initialising again).
    if (m_renderInterface != nullptr)
        m_renderInterface->releaseGpuResources();
    if (m_stageCanvas != nullptr) {
        const DisplayGPULockHolder hold(&gpuLock(), DisplayGPULock::kTagContext, this);
        m_stageCanvas->releaseTexture();
    }
    commonRelease();
}

Canvas* GLGPUDisplayContext::stageCanvas() const {
    return m_stageCanvas.get();
}

bool GLGPUDisplayContext::resizeStageCanvas(int32_t width, int32_t height) {
    if (forceResize() || !resizeBuffers())
        return false;
    if (m_stageCanvas->width() == width && m_stageCanvas->height() == height)
        return true;
    const uint32_t flags = m_stageCanvas->flags();
    m_stageCanvas.reset();
    m_stageCanvas = makeStageCanvas(width, height, flags);
    setCurrentSize(width, height);
    return m_stageCanvas->allocateTexture();
}

std::unique_ptr<Canvas> GLGPUDisplayContext::createBitmapSurface(int32_t width, int32_t height,
                                                                 int32_t format, uint32_t flags) const {
    if ((flags & 0x1000) != 0)
        return nullptr;
    if ((flags & kCanvasFlagSoftwareSurface) == 0) {
        const GLPlatformContext* platform = platformContext();
        const int32_t maxSize = platform != nullptr ? platform->caps().maxTextureSize : 0;
        if (width > maxSize || height > maxSize)
            return nullptr;
        // Texture surfaces are the render interface's; without it the
        // bitmap is drawn in software.
        flags |= kCanvasFlagSoftwareSurface;
    }
    auto surface = std::make_unique<CGBitmapCanvas>(globalsLock(), width, height, format, flags, nullptr);
    if (!surface->createCGContext())
        return nullptr;
    return surface;
}

bool GLGPUDisplayContext::beginFrame(int32_t /*antialiasFactor*/) {
    const DisplayGPULockHolder hold(&gpuLock(), kTagFrame, this);
    return makeCurrent() && bindRenderTarget(false, nullptr, true);
}

bool GLGPUDisplayContext::retainsContents() const {
    const GLFramebuffer* screen = screenFramebuffer();
    return !drawingOffscreen() || screen == nullptr || screen->passes().empty();
}

void GLGPUDisplayContext::endFrame() {
    if (!hasPlanesToDraw() || m_renderInterface == nullptr)
        return;
    const DisplayGPULockHolder hold(&gpuLock(), kTagFrame, this);
    if (!makeCurrent() || !bindRenderTarget(false, nullptr, true))
        return;
    drawPlanes();
    m_renderInterface->resetState();
}

std::unique_ptr<Canvas> GLGPUDisplayContext::snapshotStageCanvas(const SRECT& rect) {
    GLRenderTextureCanvas& stage = *m_stageCanvas;
    if (stage.gpuBacking() != nullptr && stage.lock(nullptr, 0)) {
        std::unique_ptr<Canvas> copy =
            createBitmapSurface(stage.width(), stage.height(), kCanvasFormat8888, kCanvasFlagSoftwareSurface);
        bool read = false;
        if (copy != nullptr && copy->lock(nullptr, 1)) {
            read = stage.gpuBacking()->readPixels(copy->bits(), copy->rowBytes(), 0, 0, stage.width(),
                                                  stage.height());
            copy->unlock(0);
        }
        stage.unlock(1);
        if (read)
            return copy;
    }
    return std::make_unique<SubCanvas>(stage, &rect);
}
