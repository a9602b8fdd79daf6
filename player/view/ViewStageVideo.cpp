// The view's stage videos: one entry per video plane of the display
// context, each with a hidden node that keeps its place in the display
// list, and the placing of the planes in depth order whenever a stage
// video changed.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/geometry/Matrix.h"
#include "memory/GCBase.h"
#include "memory/GCRoot.h"
#include "player/CorePlayer.h"
#include "player/view/View.h"
#include "render/software/RasterTarget.h"

namespace coreplayer {

namespace {

// The hidden node's video, 640 × 480, over 6400 × 4800 twips.
constexpr int32_t kPlaceholderWidth = 6400;
constexpr int32_t kPlaceholderHeight = 4800;

// A depth above every child of the root.
int32_t newDepthOf(const SObject& root) {
    int32_t depth = 0;
    for (const SObject* child = root.firstChild(); child != nullptr; child = child->nextSibling())
        depth = std::max(depth, child->depth());
    return depth + 1;
}

SObject* placePlaceholder(DisplayList& list) {
    CorePlayer* player = list.player();
    ScriptPlayer* root = player != nullptr ? player->rootPlayer() : nullptr;
    if (root == nullptr || list.root() == nullptr)
        return nullptr;
    SCharacter* video = SCharacter::create(root, 0, SCharacter::kVideoStream, 0);
    video->bounds = {0, kPlaceholderWidth, 0, kPlaceholderHeight};
    video->edgeBounds = video->bounds;
    SObject* node = list.placeObject(list.root(), video, newDepthOf(*list.root()), nullptr);
    if (node != nullptr)
        node->setFlag(SObject::kVisible, false);
    return node;
}

// The entry's rectangle in view pixels.
SRECT placementOf(const StageVideoEntry& entry, const DisplayList& list) {
    const StageVideoViewport& v = entry.viewport;
    if (v.isEmpty())
        return {0, 0, 0, 0};
    if (!entry.followsStage)
        return {int32_t(std::lrint(v.xmin)), int32_t(std::lrint(v.xmax)), int32_t(std::lrint(v.ymin)),
                int32_t(std::lrint(v.ymax))};
    // Stage pixels to twips, through the stage matrix, back to view pixels.
    const MATRIX& stage = list.getDisplayMatrix();
    const double toPixels = 1.0 / list.antialiasFactor();
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    const double xs[2] = {v.xmin, v.xmax};
    const double ys[2] = {v.ymin, v.ymax};
    bool first = true;
    for (double x : xs) {
        for (double y : ys) {
            SPOINT out;
            stage.transformPoint({int32_t(std::lrint(x * 20)), int32_t(std::lrint(y * 20))}, out);
            const double px = out.x * toPixels, py = out.y * toPixels;
            xmin = first ? px : std::min(xmin, px);
            xmax = first ? px : std::max(xmax, px);
            ymin = first ? py : std::min(ymin, py);
            ymax = first ? py : std::max(ymax, py);
            first = false;
        }
    }
    return {int32_t(std::lrint(xmin)), int32_t(std::lrint(xmax)), int32_t(std::lrint(ymin)),
            int32_t(std::lrint(ymax))};
}

}  // namespace

void View::invalidatePlaneArea(const SRECT& rect, bool stagePixels) {
    StageVideoEntry area;
    area.viewport = {double(rect.xmin), double(rect.ymin), double(rect.xmax), double(rect.ymax)};
    area.followsStage = stagePixels;
    const SRECT pixels = placementOf(area, *m_displayList);
    const int32_t factor = m_displayList->stageSurface()->antialiasFactor();
    m_displayList->invalidateRect(
        {pixels.xmin * factor, pixels.xmax * factor, pixels.ymin * factor, pixels.ymax * factor});
}

const StageVideoEntry* View::findStageVideo(const SObject* node) const {
    if (node == nullptr)
        return nullptr;
    for (const std::unique_ptr<StageVideoEntry>& entry : m_stageVideos)
        if (entry->node == node)
            return entry.get();
    return nullptr;
}

StageVideoEntry* View::findStageVideo(const SObject* node) {
    return const_cast<StageVideoEntry*>(std::as_const(*this).findStageVideo(node));
}

void View::syncStageVideos() {
    const int32_t planes = m_displayContext ? std::max(m_displayContext->stageVideoPlaneCount(), 0) : 0;
    if (size_t(planes) == m_stageVideos.size())
        return;
    releaseStageVideos(true);
    // A listener told of the old entries may have made the new ones.
    for (int32_t i = int32_t(m_stageVideos.size()); i < planes; i++) {
        auto entry = std::make_unique<StageVideoEntry>();
        entry->node = placePlaceholder(*m_displayList);
        if (entry->node != nullptr)
            m_stageVideoNodeRoots.push_back(std::make_unique<TXgc::GCRoot>(TXgc::GCBase::gcOf(entry->node),
                                                                           &entry->node, sizeof entry->node));
        m_stageVideos.push_back(std::move(entry));
    }
}

void View::releaseStageVideos(bool tellScript) {
    // The list is emptied first: a StageVideo's listener may read it, and
    // may make the next entries with their roots.
    std::vector<std::unique_ptr<StageVideoEntry>> going;
    going.swap(m_stageVideos);
    std::vector<std::unique_ptr<TXgc::GCRoot>> goingRoots;
    goingRoots.swap(m_stageVideoNodeRoots);
    for (const std::unique_ptr<StageVideoEntry>& entry : going) {
        if (entry->holder != nullptr)
            entry->holder->entryReleased(tellScript);
        if (entry->node != nullptr && entry->node->parent() != nullptr)
            m_displayList->removeObject(entry->node, false);
    }
}

std::vector<SRECT> View::stageVideoRects() const {
    std::vector<SRECT> rects;
    for (const std::unique_ptr<StageVideoEntry>& entry : m_stageVideos)
        rects.push_back(entry->screenRect);
    return rects;
}

void View::updateStageVideo() {
    if (!m_stageVideoChanged)
        return;
    m_displayList->stageSurface()->invalidateAll();
    if (!m_displayContext)
        updateDisplay();
    syncStageVideos();
    std::vector<StageVideoEntry*> shown;
    for (const std::unique_ptr<StageVideoEntry>& entry : m_stageVideos) {
        entry->screenRect = placementOf(*entry, *m_displayList);
        if (entry->holder != nullptr)
            entry->holder->updateEngineCrop();
        if (entry->plane != StageVideoEntry::kNoPlane)
            shown.push_back(entry.get());
    }
    std::stable_sort(shown.begin(), shown.end(),
                     [](const StageVideoEntry* a, const StageVideoEntry* b) { return a->depth < b->depth; });
    int32_t slot = 0;
    if (m_displayContext) {
        for (StageVideoEntry* entry : shown) {
            entry->zOrder = slot;
            const StageVideoViewport& v = entry->viewport;
            DisplayContext::StageVideoPlacement placement;
            placement.rect = entry->screenRect;
            placement.viewportWidth = v.isEmpty() ? 0 : int32_t(std::lrint(v.xmax - v.xmin));
            placement.viewportHeight = v.isEmpty() ? 0 : int32_t(std::lrint(v.ymax - v.ymin));
            std::copy(std::begin(entry->zoom), std::end(entry->zoom), placement.zoom);
            std::copy(std::begin(entry->pan), std::end(entry->pan), placement.pan);
            m_displayContext->attachStageVideoPlane(slot, entry->plane, placement);
            slot++;
        }
        // Slots attached before and not now show nothing.
        const int32_t used = std::max(m_attachedStageVideos, int32_t(m_stageVideos.size()));
        for (int32_t rest = slot; rest < used; rest++)
            m_displayContext->detachStageVideoPlane(rest);
    }
    m_attachedStageVideos = slot;
    m_stageVideoChanged = false;
}

}  // namespace coreplayer
