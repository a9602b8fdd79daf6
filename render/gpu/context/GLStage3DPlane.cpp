#include "render/gpu/context/GLStage3DPlane.h"

#include <GLES2/gl2.h>

#include <cstring>

#include "render/3d/gl/GLContext3DDevice.h"
#include "render/3d/Stage3DDeviceGuard.h"
#include "render/gpu/context/GLDisplayContext.h"
#include "render/gpu/context/GLPlatformContext.h"
#include "render/software/Canvas.h"

namespace {

int32_t paddedSize(int32_t size, bool powerOfTwo) {
    int32_t padded = size;
    if (powerOfTwo) {
        padded = 1;
        while (padded < size)
            padded <<= 1;
    }
    return (padded + 31) & ~31;
}

}  // namespace

GLStage3DPlane::GLStage3DPlane(GLDisplayContext& context, int32_t index)
    : m_context(&context), m_lock(&context.gpuLock()), m_index(index) {
    if (m_index == 0)
        m_context->registerStage3DPlane(this);
}

GLStage3DPlane::~GLStage3DPlane() {
    if (m_context == nullptr)
        return;
    m_context->setStage3DPresents(false);
    if (m_index == 0)
        m_context->unregisterStage3DPlane(this);
}

void GLStage3DPlane::forgetContext() {
    m_context = nullptr;
    m_lock = nullptr;
    m_lost = true;
}

bool GLStage3DPlane::directMode() const {
    return m_context != nullptr && m_context->renderKind() == 1;
}

bool GLStage3DPlane::attachDevice(GLContext3DDevice& device) {
    if (directMode()) {
        const DisplayGPULockHolder hold(m_lock, kLockTag, nullptr);
        if (m_context->makeCurrent()) {
            m_context->resetGLState();
            m_context->prepareScreen();
        }
    }
    m_device = &device;
    return true;
}

void GLStage3DPlane::detachAndDestroy() {
    if (m_context != nullptr)
        m_context->setStage3DPresents(false);
    m_device = nullptr;
    delete this;
}

bool GLStage3DPlane::beginUse(bool otherUser) {
    if (m_lost || m_device == nullptr || m_context == nullptr)
        return false;
    if (otherUser)
        m_context->markStateDirty(GLDisplayContext::kDirtyAll);
    if (!m_presented)
        return true;
    m_presented = false;
    // Another plane under the stage, or a stage video of the view, needs
    // the whole screen drawn again; alone, the plane keeps its own area.
    const int32_t stage3DPlanes = m_context->stage3DPresents() ? 0 : m_context->stage3DPlaneCount();
    const int32_t drawnPlanes = m_context->attachedStageVideoPlaneCount() + stage3DPlanes;
    const bool stageVideo = m_context->view() != nullptr && m_context->view()->hasStageVideo();
    if (drawnPlanes == 0 && !stageVideo)
        clearAroundViewport();
    else
        m_context->prepareScreen();
    return true;
}

void GLStage3DPlane::clearAroundViewport() {
    const Canvas* stage = m_context->stageCanvas();
    const int32_t width = stage != nullptr ? stage->width() : 0;
    const int32_t height = stage != nullptr ? stage->height() : 0;
    const SRECT& v = viewport();
    // Strips as x, y, width, height with y counted up from the bottom.
    const struct {
        bool shown;
        int32_t x, y, w, h;
    } strips[] = {
        {v.ymin > 0, 0, height - v.ymin, width, v.ymin},
        {height - v.ymax > 0, 0, 0, width, height - v.ymax},
        {v.xmin > 0, 0, height - v.ymax, v.xmin, v.ymax - v.ymin},
        {width - v.xmax > 0, v.xmax, height - v.ymax, width - v.xmax, v.ymax - v.ymin},
    };
    glEnable(GL_SCISSOR_TEST);
    for (const auto& strip : strips) {
        if (!strip.shown)
            continue;
        glScissor(strip.x, strip.y, strip.w, strip.h);
        m_context->clearScreen();
    }
    glDisable(GL_SCISSOR_TEST);
}

uint32_t GLStage3DPlane::textureTarget() const {
    return GL_TEXTURE_2D;
}

bool GLStage3DPlane::supportsNonPowerOfTwo() const {
    if (m_lost || m_context == nullptr)
        return false;
    const GLPlatformContext* platform = m_context->platformContext();
    return platform != nullptr && !platform->caps().limitedNPOT;
}

bool GLStage3DPlane::makeContextCurrent() {
    return m_context != nullptr && m_context->makeCurrent();
}

bool GLStage3DPlane::bindScreenAsRenderTarget() {
    if (m_context == nullptr)
        return false;
    m_context->markStateDirty(GLDisplayContext::kDirtyFramebuffer);
    return m_context->bindRenderTarget(false, nullptr, true);
}

bool GLStage3DPlane::setPresentsItself(int32_t value, bool flag) {
    m_presentValue = value;
    // In the direct mode the plane presents its frames by itself as asked.
    const bool presents = directMode() && flag;
    if (m_context != nullptr)
        m_context->setStage3DPresents(presents);
    return presents;
}

bool GLStage3DPlane::readBack(GLContext3DDevice& device, Canvas& canvas) {
    if (m_lost || m_device == nullptr)
        return false;
    const int32_t format = canvas.pixelFormat();
    if (format != kCanvasFormatOpaque8888 && format != kCanvasFormat8888)
        return false;
    const Stage3DDeviceGuard guard(*this, kLockTag, nullptr);
    if (!guard.allowed())
        return false;
    if (canvas.lock(nullptr, 0)) {
        if (device.makeCurrent() && bindScreenAsRenderTarget()) {
            device.readBack(canvas.bits(), canvas.width(), canvas.height(), canvas.rowBytes(),
                            format == kCanvasFormatOpaque8888);
            // GL gives the bottom row first.
            if (!canvas.isFlipped())
                GLContext3DDevice::flipRows(canvas.bits(), canvas.height(), canvas.width(), canvas.rowBytes());
        }
        canvas.unlock(0);
    }
    return true;
}

bool GLStage3DPlane::present(GLContext3DDevice& device, bool) {
    if (m_lost || m_device == nullptr || m_context == nullptr)
        return false;
    setSourceRect(SRECT{0, device.backBufferWidth(), 0, device.backBufferHeight()});
    setChanged(true);
    const DisplayGPULockHolder hold(m_lock, kLockTag, nullptr);
    m_context->presentOverStage3D();
    m_presented = true;
    return true;
}

bool GLStage3DPlane::extensionListHas(const char* list, const char* name) {
    if (list == nullptr || name == nullptr || name[0] == '\0')
        return false;
    const size_t length = std::strlen(name);
    for (const char* at = std::strstr(list, name); at != nullptr; at = std::strstr(at + 1, name)) {
        const bool startsWhole = at == list || at[-1] == ' ';
        const bool endsWhole = at[length] == ' ' || at[length] == '\0';
        if (startsWhole && endsWhole)
            return true;
    }
    return false;
}

bool GLStage3DPlane::hasGLExtension(const char* name) const {
    if (m_lost || m_context == nullptr)
        return false;
    return extensionListHas(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), name);
}

int32_t GLStage3DPlane::planeX() const {
    return directMode() ? viewport().xmin : 0;
}

int32_t GLStage3DPlane::planeYFromBottom() const {
    if (!directMode() || m_context->stageCanvas() == nullptr)
        return 0;
    return m_context->stageCanvas()->height() - viewport().ymax;
}

bool GLStage3DPlane::textureScale(float& x, float& y) const {
    if (m_device == nullptr)
        return false;
    const bool powerOfTwo = !supportsNonPowerOfTwo();
    const int32_t width = paddedSize(m_device->backBufferWidth(), powerOfTwo);
    const int32_t height = paddedSize(m_device->backBufferHeight(), powerOfTwo);
    x = width > 0 ? 1.0f / float(width) : 0.0f;
    y = height > 0 ? 1.0f / float(height) : 0.0f;
    return true;
}

void GLStage3DPlane::update() {
    if (m_context != nullptr)
        m_context->setStage3DPresents(!viewportIsEmpty());
}
