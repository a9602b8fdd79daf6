#include "player/view/View.h"

#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "memory/GCRoot.h"
#include "player/CorePlayer.h"
#include "player/view/ViewClient.h"
#include "render/software/Canvas.h"
#include "render/software/RasterTarget.h"

namespace coreplayer {

namespace {

// A canvas the client may make in software when no context can.
constexpr uint32_t kSoftwareSurfaceFlag = 0x100;

}  // namespace

View::View(DisplayList* displayList, ViewClient* client) : m_displayList(displayList), m_client(client) {
    m_displayList->setView(this);
}

View::~View() {
    releaseStage3D();
    releaseStageVideos(false);
    setLastFocusOutObject(nullptr);
    setImeClient(nullptr);
    if (m_displayList->view() == this)
        m_displayList->setView(nullptr);
}

int32_t View::getRenderMode() const {
    return m_displayContext ? m_displayContext->renderKind() : kRenderModeCpu;
}

void View::getViewBounds(SRECT& out) const {
    m_client->getViewBounds(out);
}

SRECT View::getVisibleRect() const {
    SRECT bounds;
    getViewBounds(bounds);
    return bounds;
}

bool View::isFullScreen() const {
    return m_client->isFullScreen();
}

void View::getStageViewPixelSize(int32_t* width, int32_t* height) const {
    m_client->getStageViewPixelSize(width, height);
}

SRECT View::stageRect() const {
    const SRECT& twips = m_displayList->stageRect();
    if (twips.isEmpty())
        return twips;
    return {twips.xmin / 20, twips.xmax / 20, twips.ymin / 20, twips.ymax / 20};
}

namespace {

int32_t widthOf(const SRECT& r) {
    return r.xmax - r.xmin;
}

int32_t heightOf(const SRECT& r) {
    return r.ymax - r.ymin;
}

// A context whose stage canvas lost its pixels (or never had any) cannot
// be drawn into.
bool hasValidSurface(DisplayContext& context) {
    Canvas* stage = context.stageCanvas();
    return stage != nullptr && stage->hasPixels();
}

}  // namespace

int32_t View::updateDisplay() {
    CorePlayer* player = m_displayList->player();
    if (player == nullptr || player->isClosing())
        return 0;
    SRECT bounds;
    getViewBounds(bounds);
    const bool empty = bounds.isEmpty() || widthOf(bounds) < 1 || heightOf(bounds) < 1;
    if (m_displayContext) {
        if (empty)
            return 0;
        DisplayContext& context = *m_displayContext;
        if (!hasValidSurface(context)) {
            resetDisplayContext();
        } else if (context.needsResize(widthOf(bounds), heightOf(bounds)) != 0) {
            if (context.resizeStageCanvas(widthOf(bounds), heightOf(bounds))) {
                context.setFlags(false, false);
                m_displayList->stageSurface()->invalidateAll();
                m_canvasIsNew = true;
            } else {
                resetDisplayContext();
            }
        }
    }
    if (!m_displayContext) {
        m_displayContext = createDisplayContext(bounds);
        if (!m_displayContext)
            return 0;
        if (!hasValidSurface(*m_displayContext)) {
            resetDisplayContext();
            return 0;
        }
        // A new canvas holds nothing yet: the whole stage must be drawn.
        m_canvasIsNew = true;
        player->idleHandlers().contextRestored();
        player->presentStreamFramesAgain();
    }
    return 1;
}

std::unique_ptr<DisplayContext> View::createDisplayContext(const SRECT& rect) {
    if (rect.isEmpty() || widthOf(rect) < 1 || heightOf(rect) < 1)
        return nullptr;
    return m_client->createDisplayContext(*this, widthOf(rect), heightOf(rect));
}

void View::resetDisplayContext() {
    if (!m_displayContext)
        return;
    // The 3D context draws through a plane of the context.
    disposeStage3DContext();
    m_displayContext.reset();
    if (CorePlayer* player = m_displayList->player()) {
        player->idleHandlers().contextLost();
        player->reportDisplayContextLostToStreams();
    }
    m_displayList->stageSurface()->invalidateAll();
    // The next context shows no plane until they are placed again.
    if (m_attachedStageVideos > 0) {
        m_attachedStageVideos = 0;
        m_stageVideoChanged = true;
    }
}

std::unique_ptr<Canvas> View::createSurface(int32_t width, int32_t height, int32_t format, uint32_t flags) {
    if (m_displayContext)
        return m_displayContext->createBitmapSurface(width, height, format, flags);
    if ((flags & kSoftwareSurfaceFlag) != 0)
        return m_client->createCanvas(width, height, format, flags);
    return nullptr;
}

int View::prepare(int32_t antialiasFactor) {
    // The first frame makes the display and draws in it at once.
    if (updateDisplay() != 1)
        return 0;
    Canvas* stage = m_displayContext->stageCanvas();
    RasterTarget* surface = m_displayList->stageSurface();
    surface->setAntialiasFactor(antialiasFactor);
    const SRECT surfaceRect{0, stage->width() * antialiasFactor, 0, stage->height() * antialiasFactor};
    const SRECT& current = surface->surfaceRect();
    const bool sameRect = current.xmin == surfaceRect.xmin && current.xmax == surfaceRect.xmax &&
                          current.ymin == surfaceRect.ymin && current.ymax == surfaceRect.ymax;
    if (m_canvasIsNew || !sameRect) {
        surface->setSurfaceRect(surfaceRect);
        surface->invalidateAll();
        m_canvasIsNew = false;
    }
    // A plane that moved or shows a new picture has the stage drawn again
    // where it was and where it is.
    if (m_displayContext->planesChanged())
        m_displayContext->invalidatePlaneAreas();
    return m_displayContext->beginFrame(antialiasFactor) ? 1 : 0;
}

Canvas* View::canvas() const {
    return m_displayContext ? m_displayContext->stageCanvas() : nullptr;
}

void View::finish(bool drewSomething) {
    if (!m_displayContext)
        return;
    m_displayContext->endFrame();
    // The planes under the stage follow their stage videos before the
    // frame shows.
    if (m_stageVideoChanged) {
        DisplayGPULockHolder hold(&m_displayContext->gpuLock(), DisplayGPULock::kTagStagePlanes, this);
        updateStageVideo();
    }
    // A plane with a new picture is shown even when the stage drew
    // nothing.
    if (m_displayContext && (drewSomething || m_displayContext->planesChanged()))
        m_displayContext->present();
}

void View::updateLayout(int32_t reason) {
    m_displayList->updateStageSize();
    CorePlayer* player = m_displayList->player();
    ScriptPlayer* root = player != nullptr ? player->rootPlayer() : nullptr;
    if (root == nullptr || root->stageRect().isEmpty())
        return;
    SRECT bounds;
    getViewBounds(bounds);
    // Older content of more than one frame draws its bitmaps unsmoothed
    // unless at BEST quality; newer content only at LOW.
    if (player->getContentVersion() >= 8)
        m_displayList->setRasterizerOptions(player->quality() == 0, player->bestQuality());
    else
        m_displayList->setRasterizerOptions(root->frameCount() >= 2 && !player->bestQuality(), false);
    // A zoomed stage shows its zoom rectangle, except when it shows the
    // content at its own size.
    const uint32_t flags = m_displayList->layoutFlags();
    const SRECT& zoom = m_displayList->zoomRect();
    const bool zoomed = !zoom.isEmpty() && (flags & StageCamera::kScaleModeMask) != StageCamera::kNoScale;
    m_displayList->setCamera(zoomed ? zoom : root->stageRect(), bounds, player->quality(), flags);
    if (reason == kLayoutRenderNow)
        renderNow();
    player->telemetry()->sendRectMetric(".player.view.resize", 0, bounds.xmax, 0, bounds.ymax);
}

void View::renderNow() {
    // The first frame only makes the display; drawing starts with the next,
    // into a stage whose every region is still dirty.
    if (m_client->takeFirstDisplayRequest()) {
        updateDisplay();
        return;
    }
    m_displayList->render();
}

}  // namespace coreplayer
