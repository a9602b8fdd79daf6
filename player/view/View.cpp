#include "player/view/View.h"

#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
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

DisplayContext* View::displayContext() {
    if (!m_displayContext) {
        SRECT bounds;
        getViewBounds(bounds);
        if (bounds.isEmpty() || bounds.xmax <= bounds.xmin || bounds.ymax <= bounds.ymin)
            return nullptr;
        m_displayContext =
            m_client->createDisplayContext(*this, bounds.xmax - bounds.xmin, bounds.ymax - bounds.ymin);
        // A new canvas holds nothing yet: the whole stage must be drawn.
        m_canvasIsNew = true;
    }
    return m_displayContext.get();
}

void View::resetDisplayContext() {
    m_displayContext.reset();
}

std::unique_ptr<Canvas> View::createSurface(int32_t width, int32_t height, int32_t format, uint32_t flags) {
    if (m_displayContext)
        return m_displayContext->createBitmapSurface(width, height, format, flags);
    if ((flags & kSoftwareSurfaceFlag) != 0)
        return m_client->createCanvas(width, height, format, flags);
    return nullptr;
}

int View::prepare(int32_t antialiasFactor) {
    DisplayContext* context = displayContext();
    if (context == nullptr)
        return 0;
    SRECT bounds;
    getViewBounds(bounds);
    const int32_t width = bounds.xmax - bounds.xmin;
    const int32_t height = bounds.ymax - bounds.ymin;
    if (context->needsResize(width, height) != 0) {
        if (!context->resizeStageCanvas(width, height)) {
            resetDisplayContext();
            return 0;
        }
        context->setFlags(false, false);
        m_canvasIsNew = true;
    }
    Canvas* stage = context->stageCanvas();
    if (stage == nullptr || !stage->hasPixels()) {
        // The canvas lost its pixels: a new context on the next frame.
        resetDisplayContext();
        return 0;
    }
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
    return context->beginFrame(antialiasFactor) ? 1 : 0;
}

Canvas* View::canvas() const {
    return m_displayContext ? m_displayContext->stageCanvas() : nullptr;
}

void View::finish(bool drewSomething) {
    if (!m_displayContext)
        return;
    m_displayContext->endFrame();
    if (drewSomething)
        m_displayContext->present();
}

void View::updateLayout(int32_t reason) {
    CorePlayer* player = m_displayList->player();
    ScriptPlayer* root = player != nullptr ? player->rootPlayer() : nullptr;
    if (root == nullptr || root->stageRect().isEmpty())
        return;
    SRECT bounds;
    getViewBounds(bounds);
    m_displayList->setCamera(root->stageRect(), bounds, player->quality(), m_displayList->layoutFlags());
    if (reason == kLayoutRenderNow)
        renderNow();
}

void View::renderNow() {
    m_displayList->render();
}

}  // namespace coreplayer
