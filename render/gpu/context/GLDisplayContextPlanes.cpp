// The GL display contexts' stage planes: the stage-video plane the view
// places and the context draws, and the Stage3D plane that registers
// itself and may present the frames by itself; the colour spaces the
// planes show and the frame textures the contexts make on request.
#include <GLES2/gl2.h>

#include <iterator>

#include "diagnostics/Telemetry.h"
#include "render/gpu/context/GLBlitPrograms.h"
#include "render/gpu/context/GLDisplayContext.h"
#include "render/gpu/context/GLFramebuffer.h"
#include "render/gpu/context/GLPlatformContext.h"
#include "render/gpu/context/GLStage3DPlane.h"
#include "render/gpu/context/GLStageVideoPlane.h"
#include "render/gpu/context/GLVideoFrameTexture.h"

namespace {

// BT.601 at video range: rows of red, green, blue over luma, second
// chroma, first chroma, as the blit programs' colour record holds them.
constexpr float kVideoRangeMatrix[16] = {1.164f, 1.596f, 0.0f, 1.164f, -0.813f, -0.391f, 1.164f, 0.0f,
                                         2.018f, 0,      0,    0,      0,       0,       0,      0};
constexpr int32_t kVideoRangeLumaOffset = 16;

// Colour-space codes (bit 16: full range): BT.601, BT.709, SMPTE 240M,
// FCC, then RGB.
constexpr int32_t kPlaneColorSpaces[] = {0, 16, 1, 17, 2, 18, 3, 19, 6};

}  // namespace

bool GLDisplayContext::stageVideoColorSpaceAt(int32_t index, int32_t& code) const {
    if (index < 0 || size_t(index) >= std::size(kPlaneColorSpaces))
        return false;
    code = kPlaneColorSpaces[index];
    return true;
}

std::unique_ptr<VideoSurface> GLDisplayContext::createVideoSurface(int32_t width, int32_t height,
                                                                   uint32_t flags) {
    return GLVideoFrameTexture::create(*this, width, height, flags);
}

GLStageVideoPlane* GLDisplayContext::createStageVideoPlane() {
    if (m_ownedVideoPlane == nullptr)
        m_ownedVideoPlane = std::make_unique<GLStageVideoPlane>(*this);
    return m_ownedVideoPlane.get();
}

VideoStagePlane* GLDisplayContext::createVideoPlane(int32_t& index) {
    index = 0;
    return createStageVideoPlane();
}

VideoStagePlane* GLDisplayContext::videoPlane(int32_t index) const {
    return index == 0 ? m_ownedVideoPlane.get() : nullptr;
}

bool GLDisplayContext::setStageVideoPlane(GLStageVideoPlane* plane, int32_t) {
    if (plane == m_stageVideoPlane)
        return true;
    if (m_stageVideoPlane != nullptr)
        m_stageVideoPlaneCount--;
    m_stageVideoPlane = plane;
    if (plane != nullptr)
        m_stageVideoPlaneCount++;
    return true;
}

void GLDisplayContext::attachStageVideoPlane(int32_t slot, int32_t plane,
                                             const StageVideoPlacement& placement) {
    if (plane != 0)
        return;
    GLStageVideoPlane* video = createStageVideoPlane();
    setStageVideoPlane(video, 0);
    m_videoPlaneSlot = slot;
    video->setDepth(slot);
    video->setRectangle(placement.rect);
    video->setZoomPan(placement.zoom[0], placement.zoom[1], placement.pan[0], placement.pan[1]);
    video->updateViewport(true);
}

void GLDisplayContext::detachStageVideoPlane(int32_t slot) {
    if (slot != m_videoPlaneSlot || m_stageVideoPlane == nullptr)
        return;
    m_videoPlaneSlot = -1;
    m_stageVideoPlane->setRectangle(SRECT{0, 0, 0, 0});
    m_stageVideoPlane->updateViewport(true);
    setStageVideoPlane(nullptr, 0);
}

void GLDisplayContext::registerStage3DPlane(GLStage3DPlane* plane) {
    if (plane == m_stage3DPlane)
        return;
    if (m_stage3DPlane != nullptr)
        m_stage3DPlaneCount--;
    m_stage3DPlane = plane;
    if (plane != nullptr)
        m_stage3DPlaneCount++;
}

void GLDisplayContext::unregisterStage3DPlane(GLStage3DPlane* plane) {
    if (plane == nullptr || plane != m_stage3DPlane)
        return;
    m_stage3DPlane = nullptr;
    m_stage3DPlaneCount--;
}

bool GLDisplayContext::hasPlanesToDraw() const {
    return m_stageVideoPlane != nullptr || (m_stage3DPlane != nullptr && !m_stage3DPresents);
}

bool GLDisplayContext::planesChanged() const {
    if (m_stageVideoPlane != nullptr && m_stageVideoPlane->changed())
        return true;
    return m_stage3DPlane != nullptr && !m_stage3DPlane->isLost() && m_stage3DPlane->changed();
}

bool GLDisplayContext::invalidatePlaneAreas() {
    if (renderInterface() == nullptr || view() == nullptr)
        return false;
    bool told = false;
    auto tell = [&](const StagePlane& plane, bool stagePixels) {
        for (const SRECT* area : {&plane.previousViewport(), &plane.viewport()}) {
            if (area->xmin >= area->xmax || area->ymin >= area->ymax)
                continue;
            view()->invalidatePlaneArea(*area, stagePixels);
            told = true;
        }
    };
    if (m_stageVideoPlane != nullptr)
        tell(*m_stageVideoPlane, false);
    // The Stage3D plane is placed in stage pixels.
    if (m_stage3DPlane != nullptr && !m_stage3DPlane->isLost())
        tell(*m_stage3DPlane, true);
    return told;
}

bool GLDisplayContext::drawPlanes() {
    bool drawn = false;
    if (m_stageVideoPlane != nullptr)
        drawn = drawPlane(*m_stageVideoPlane);
    // The Stage3D plane draws straight into the screen.
    if (m_stage3DPlane != nullptr && !m_stage3DPlane->isLost())
        drawn = true;
    return drawn;
}

bool GLDisplayContext::drawPlane(GLStageVideoPlane& plane) {
    plane.setChanged(false);
    GLPlaneFrameTexture* frame = plane.currentFrameTexture();
    const SRECT& at = plane.viewport();
    if (frame == nullptr || plane.viewportIsEmpty() || !frame->bindPlanes(0))
        return false;
    const SRECT& source = plane.sourceRect();
    const GLBlitPrograms::Quad quad =
        GLBlitPrograms::quad(float(at.xmin), float(at.ymin), float(at.xmax), float(at.ymax),
                             float(source.xmin) * frame->scaleX(), float(source.ymin) * frame->scaleY(),
                             float(source.xmax) * frame->scaleX(), float(source.ymax) * frame->scaleY());
    if (frame->layoutKind() == GLPlaneFrameTexture::kKindYuv)
        m_blitPrograms->draw(m_projection, quad, kVideoRangeMatrix, kVideoRangeLumaOffset, false,
                             GLBlitPrograms::kTwoPlaneYUV);
    else
        m_blitPrograms->draw(m_projection, quad, nullptr, 0, false, GLBlitPrograms::kPlain);
    frame->finishDraw();
    plane.overlay().draw(at.xmin, at.ymin, m_projection, *m_blitPrograms);
    return true;
}

void GLDisplayContext::presentOverStage3D() {
    if (m_platform == nullptr || !m_platform->config().presentable)
        return;
    if (!makeCurrent() || !bindRenderTarget(false, nullptr, true) ||
        (m_drawingOffscreen && !m_screenFramebuffer->resolve(nullptr)))
        return;
    resetGLState();
    // The 3D content lies under the stage.
    m_planesUnderneath = true;
    drawStageCanvas();
    checkGLErrors();
    const TelemetrySpan swap(m_target.telemetry, ".rend.gl.swap");
    m_platform->present();
}
