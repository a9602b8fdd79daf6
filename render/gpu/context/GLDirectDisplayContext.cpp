#include "render/gpu/context/GLDirectDisplayContext.h"

#include <GLES2/gl2.h>

#include "render/gpu/context/GLBlitPrograms.h"
#include "render/gpu/context/GLTextureCanvas.h"

GLDirectDisplayContext::GLDirectDisplayContext(const GLDisplayTarget& target, int32_t width, int32_t height)
    : GLDisplayContext(target, width, height),
      m_stageCanvas(
          std::make_unique<GLLockableTextureCanvas>(*this, width, height, kDirectStageCanvasFlags)) {}

GLDirectDisplayContext::~GLDirectDisplayContext() {
    releaseGL();
    m_stageCanvas.reset();
}

bool GLDirectDisplayContext::initialize() {
    // The restore of the linked resources may have made the texture already.
    return GLDisplayContext::initialize() && (m_stageCanvas->hasPixels() || m_stageCanvas->allocateTexture());
}

void GLDirectDisplayContext::releaseGL() {
    if (m_stageCanvas != nullptr)
        m_stageCanvas->releaseTexture();
    commonRelease();
}

Canvas* GLDirectDisplayContext::stageCanvas() const {
    return m_stageCanvas.get();
}

bool GLDirectDisplayContext::resizeStageCanvas(int32_t width, int32_t height) {
    if (!resizeBuffers())
        return false;
    if (m_stageCanvas->width() == width && m_stageCanvas->height() == height && m_stageCanvas->hasPixels() &&
        !forceResize())
        return true;
    const uint32_t flags = m_stageCanvas->flags() | kCanvasFlagExternalPixels;
    m_stageCanvas.reset();
    m_stageCanvas = std::make_unique<GLLockableTextureCanvas>(*this, width, height, flags);
    setCurrentSize(width, height);
    return m_stageCanvas->allocateTexture();
}

std::unique_ptr<Canvas> GLDirectDisplayContext::createBitmapSurface(int32_t width, int32_t height,
                                                                    int32_t format, uint32_t flags) const {
    const_cast<GLDirectDisplayContext*>(this)->makeCurrent();
    if ((flags & 0x1000) != 0 || (flags & kCanvasFlagSoftwareSurface) == 0)
        return nullptr;
    auto surface = std::make_unique<CGBitmapCanvas>(globalsLock(), width, height, format, flags, nullptr);
    if (!surface->createCGContext())
        return nullptr;
    return surface;
}

int32_t GLDirectDisplayContext::stageProgramKind() const {
    const int32_t format = m_stageCanvas->pixelFormat();
    const bool swapped = (format == 1 || format == 2) && m_stageCanvas->uploadFormat() == GL_RGBA;
    return swapped ? GLBlitPrograms::kRedBlueExchanged : GLBlitPrograms::kPlain;
}

void GLDirectDisplayContext::prepareScreen() {
    setViewport(SRECT{0, drawableWidth(), 0, drawableHeight()}, 1.0f);
    clearScreen();
    m_planesUnderneath = hasPlanesToDraw() && drawPlanes();
}

// The whole stage texture is drawn each present: the screen is cleared
// first, and the layer keeps nothing between presents. Over planes the
// stage is blended.
void GLDirectDisplayContext::drawStageCanvas() {
    if (!m_stageCanvas->hasPixels())
        return;
    SRECT stage{};
    SRECT screen{};
    computeLayout(&stage, &screen, nullptr, nullptr);
    if (screen.isEmpty() || stage.isEmpty())
        screen = stage = SRECT{0, m_stageCanvas->width(), 0, m_stageCanvas->height()};
    setViewport(SRECT{0, drawableWidth(), 0, drawableHeight()}, 1.0f);
    m_stageCanvas->bindTexture(0, 0);
    const float scaleX = 1.0f / float(m_stageCanvas->textureWidth());
    const float scaleY = 1.0f / float(m_stageCanvas->textureHeight());
    const SRECT& source = stage;
    const GLBlitPrograms::Quad quad =
        GLBlitPrograms::quad(float(screen.xmin), float(screen.ymin), float(screen.xmax), float(screen.ymax),
                             float(source.xmin) * scaleX, float(source.ymin) * scaleY,
                             float(source.xmax) * scaleX, float(source.ymax) * scaleY);
    blitPrograms().draw(projection(), quad, nullptr, 0, m_planesUnderneath, stageProgramKind());
}
